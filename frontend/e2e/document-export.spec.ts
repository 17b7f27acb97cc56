// A quotation exported through the editor in serve mode: the PDF and the workbook arrive as
// downloads named by the export rule, and read back correctly with Debian's tools.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";

import { exportAs } from "./documentSteps";
import { ARTIFACTS_DIR, expect, test } from "./fixtures";

const BUYER = "Harbor Lane Supplies LLC";

async function openTool(page: Page, url: string, tool: string) {
  const address = new URL(url);
  address.searchParams.set("documentTool", tool);
  await page.goto(address.toString());
  await expect(page.getByRole("region", { name: "单据实时预览" })).toBeVisible();
}

async function fillQuotation(page: Page) {
  await page.getByRole("tab", { name: "交易双方" }).click();
  await page.getByLabel(/卖方公司名称/).fill("宁波塔文进出口有限公司");
  await page.getByLabel(/买方公司名称/).fill(BUYER);
  await page.getByRole("tab", { name: "产品明细" }).click();
  await page.getByLabel("中文品名 / Chinese Name 1").fill("不锈钢保温杯");
  await page.getByLabel("英文品名 / English Name 1").fill("Vacuum Bottle");
  await page.getByLabel("数量 / Qty 1").fill("120");
  await page.getByLabel("单价 / Price 1").fill("3.35");
  await page.getByRole("tab", { name: "贸易与交付" }).click();
  await page.getByLabel("指定地点 / Named Place").fill("Ningbo Port");
}

test.describe("document export in serve mode", () => {
  test("a quotation exported as PDF and as Excel through the editor", async ({ page, served }) => {
    // Two real exports, the first with the PDF library and the 16 MB font loading.
    test.setTimeout(120_000);
    await openTool(page, served.url, "quotation");
    await fillQuotation(page);
    const preview = page.getByRole("region", { name: "单据实时预览" });
    await expect(preview).toContainText(BUYER);
    await expect(preview).toContainText("USD 402.00");
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, "documents", "editor-quotation-preview.png") });

    const today = new Date().toISOString().slice(0, 10).replaceAll("-", "");
    const pdf = await exportAs(page, "导出 PDF");
    expect(pdf.name).toBe(`QT-${today}-001-Quotation.pdf`);
    await expect(page.getByText("PDF 已生成")).toBeVisible({ timeout: 30_000 });
    const text = execFileSync("pdftotext", ["-layout", pdf.target, "-"], { encoding: "utf8" });
    expect(text).toContain(BUYER);
    expect(text).toMatch(/合计 \/ GRAND TOTAL\s+USD 402\.00/);
    expect(execFileSync("pdffonts", [pdf.target], { encoding: "utf8" })).toMatch(/\+NotoSansCJKsc-Regular/);

    const excel = await exportAs(page, "导出 Excel");
    expect(excel.name).toBe(`QT-${today}-001-Quotation.xlsx`);
    await expect(page.getByText("Excel 已生成")).toBeVisible({ timeout: 30_000 });
    expect(Array.from(readFileSync(excel.target).subarray(0, 2))).toEqual([0x50, 0x4b]);
    const cells = execFileSync(
      "/usr/bin/python3",
      ["-c", "import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1], data_only=True).active; print(s['F4'].value.splitlines()[0]); print(s['I9'].value)", excel.target],
      { encoding: "utf8" },
    );
    expect(cells.trim().split("\n")).toEqual([`买方 / Buyer: ${BUYER}`, "402"]);
  });

  test("a font that cannot be fetched fails the PDF with its status and keeps the document", async ({ page, served }) => {
    test.setTimeout(60_000);
    await page.route("**/assets/NotoSansCJKsc-Regular.otf", (route) => route.fulfill({ status: 503, body: "" }));
    await openTool(page, served.url, "quotation");
    await fillQuotation(page);
    await page.getByRole("button", { name: "导出 PDF" }).click();
    const warning = page.getByRole("dialog", { name: "导出前提醒" });
    if (await warning.isVisible().catch(() => false)) await warning.getByRole("button", { name: "仍然导出" }).click();
    await expect(page.getByText("中文字体加载失败：HTTP 503")).toBeVisible({ timeout: 30_000 });
    await expect(page.getByRole("region", { name: "单据实时预览" })).toContainText(BUYER);
  });

  test("the live preview of each trading tool", async ({ page, served }) => {
    test.setTimeout(60_000);
    const titles: [string, string][] = [
      ["quotation", "QUOTATION"],
      ["proforma-invoice", "PROFORMA INVOICE"],
      ["sales-contract", "SALES CONTRACT"],
      ["commercial-invoice", "COMMERCIAL INVOICE"],
      ["packing-list", "PACKING LIST"],
    ];
    for (const [tool, title] of titles) {
      await openTool(page, served.url, tool);
      const preview = page.getByRole("region", { name: "单据实时预览" });
      await expect(preview).toContainText(title);
      await expect(preview).toContainText("A4 · LIVE");
      await preview.screenshot({ path: path.join(ARTIFACTS_DIR, "documents", `preview-${tool}.png`) });
    }
    await expect(page.getByRole("region", { name: "单据实时预览" })).toContainText("箱数 / CTNS");
  });
});
