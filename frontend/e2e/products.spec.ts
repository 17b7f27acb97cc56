// The products page against the real host in serve mode.
import ExcelJS from "exceljs";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "@playwright/test";

import { ARTIFACTS_DIR, expect, startServedHost, test, type RunningHost } from "./fixtures";
import {
  catalogue,
  drawPhotos,
  editor,
  editorTab,
  entry,
  materials,
  openProducts,
  search,
  seedPhotos,
  status,
} from "./productSteps";

const scratch = () => mkdtempSync(path.join(tmpdir(), "tarnwick-products-"));

async function importFile(page: Page, file: string): Promise<void> {
  const chooser = page.waitForEvent("filechooser");
  await catalogue(page).getByRole("button", { name: "导入产品表格" }).click();
  await (await chooser).setFiles(file);
}

async function writeSheet(rows: unknown[][]): Promise<string> {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet("产品");
  for (const row of rows) sheet.addRow(row);
  workbook.addWorksheet("第二页").addRow(["产品名称"]).commit();
  const file = path.join(scratch(), "products.xlsx");
  await workbook.xlsx.writeFile(file);
  return file;
}

test.describe("products in serve mode", () => {
  test("a product made by hand is found again after the host restarts", async ({ page }) => {
    const first = await startServedHost();
    try {
      await openProducts(page, first);
      await catalogue(page).getByRole("button", { name: "新建产品" }).click();
      await expect(status(page)).toHaveText("新产品待保存");
      await expect(editor(page).getByRole("heading", { name: "未命名产品" })).toBeVisible();
      await editorTab(page, "基础资料");
      await editor(page).getByLabel("产品名称").fill("   ");
      await expect(editor(page).getByRole("button", { name: "保存产品" })).toBeDisabled();
      await editor(page).getByLabel("产品名称").fill("  竹纤维餐盘  ");
      await editor(page).getByLabel("SKU / 产品编号").fill("BP-901");
      await editor(page).getByLabel("计价单位").selectOption("SET");
      await expect(status(page)).toHaveText("未保存");
      await editorTab(page, "尺寸重量");
      for (const [label, value] of [["箱长 cm", "56"], ["箱宽 cm", "40"], ["箱高 cm", "34"], ["装箱数", "24"]]) {
        await editor(page).getByLabel(label, { exact: true }).fill(value);
      }
      await editor(page).getByLabel("重量 kg", { exact: true }).fill("1.");
      await editor(page).getByLabel("重量 kg", { exact: true }).pressSequentially("25");
      await expect(editor(page).getByLabel("重量 kg", { exact: true })).toHaveValue("1.25");
      await expect(editor(page).getByText("0.07616 m³")).toBeVisible();
      await expect(editor(page).getByText("0.076 m³")).toBeVisible();
      await expect(editor(page).getByText("15.23 kg")).toBeVisible();
      await editor(page).getByRole("button", { name: "保存产品" }).click();
      await expect(status(page)).toHaveText("已保存");
      await expect(editor(page).getByRole("heading", { name: "竹纤维餐盘", exact: true })).toBeVisible();
      expect(await first.stop()).toBe(0);

      const again = await startServedHost({}, first.root);
      try {
        await openProducts(page, again);
        await search(page, "bp-9");
        await expect(catalogue(page).getByRole("listitem")).toHaveCount(1);
        await entry(page, "竹纤维餐盘").click();
        await expect(editor(page).getByLabel("装箱数", { exact: true })).toHaveValue("24");
        await expect(editor(page).getByLabel("重量 kg", { exact: true })).toHaveValue("1.25");
        await editorTab(page, "基础资料");
        await expect(editor(page).getByLabel("计价单位")).toHaveValue("SET");
      } finally {
        await again.stop();
      }
    } finally {
      await first.stop();
      first.removeData();
    }
  });

  test("switching with unsaved edits asks first; deleting asks too", async ({ page, served }) => {
    await openProducts(page, served);
    await entry(page, "便携露营椅").click();
    await editorTab(page, "话术问答");
    await editor(page).getByRole("button", { name: "添加问答" }).click();
    await editor(page).getByLabel("客户问题").fill("可以混装吗？");
    await expect(editor(page).getByRole("group", { name: "Q01" })).toBeVisible();

    await entry(page, "太阳能庭院灯").click();
    let dialog = page.getByRole("dialog", { name: "有未保存的修改" });
    await expect(dialog).toContainText("切换到“太阳能庭院灯”后，当前尚未保存的内容会丢失。");
    await expect(dialog).toContainText("UNSAVED CHANGES");
    await dialog.getByRole("button", { name: "留在当前产品" }).click();
    await expect(dialog).toHaveCount(0);
    await expect(editor(page).getByLabel("客户问题")).toHaveValue("可以混装吗？");

    await catalogue(page).getByRole("button", { name: "新建产品" }).click();
    dialog = page.getByRole("dialog", { name: "有未保存的修改" });
    await expect(dialog).toContainText("新建产品会离开当前编辑内容");
    await dialog.getByRole("button", { name: "继续编辑" }).click();

    await entry(page, "太阳能庭院灯").click();
    await page.getByRole("dialog").getByRole("button", { name: "放弃修改并切换" }).click();
    await expect(editor(page).getByRole("heading", { name: "太阳能庭院灯" })).toBeVisible();
    await expect(editor(page).getByRole("tab", { name: "尺寸重量" })).toHaveAttribute("aria-selected", "true");
    await entry(page, "便携露营椅").click();
    await editorTab(page, "话术问答");
    await expect(editor(page).getByText("还没有历史问答")).toBeVisible();

    await editor(page).getByRole("button", { name: "删除产品" }).click();
    dialog = page.getByRole("dialog", { name: "删除产品资料？" });
    await expect(dialog).toContainText("“便携露营椅”的参数记录和本地素材都将被永久删除，此操作无法撤销。");
    await expect(dialog).toContainText("LOCAL DATA DELETE");
    await dialog.getByRole("button", { name: "保留产品" }).click();
    await expect(entry(page, "便携露营椅")).toHaveCount(1);
    await editor(page).getByRole("button", { name: "删除产品" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "确认删除" }).click();
    await expect(status(page)).toHaveText("产品已删除");
    await expect(entry(page, "便携露营椅")).toHaveCount(0);
    await page.reload();
    await page.getByRole("navigation", { name: "主要工具" }).getByRole("button", { name: "产品管理", exact: true }).click();
    await expect(catalogue(page).getByRole("listitem").first()).toBeVisible();
    await expect(entry(page, "便携露营椅")).toHaveCount(0);
  });

  test("a workbook imports new rows and updates a product by SKU in another letter case", async ({ page, served }) => {
    await openProducts(page, served);
    const before = await catalogue(page).getByRole("listitem").count();
    await editor(page).getByLabel("箱长 cm", { exact: true }).fill("99");
    const file = await writeSheet([
      ["SKU", "中文品名", "Product Name", "箱长(cm)", "箱宽(cm)", "箱高(cm)", "单价", "备注"],
      ["bx-100", "折叠收纳箱 二代", "Foldable Box II", 60, 40, 30, { formula: "4*2.5", result: 10 }, { richText: [{ text: "新" }, { text: "款" }] }],
      [null, null, null, null, null, null, null, null],
      ["GH-1", null, "Garden Hose", null, null, null, "n/a", new Date(Date.UTC(2026, 6, 9))],
    ]);
    await catalogue(page).getByRole("button", { name: "导入产品表格" }).click();
    const ask = page.getByRole("dialog", { name: "导入前确认" });
    await expect(ask).toContainText("导入表格后会切换到导入的产品，当前尚未保存的修改将会丢失。");
    await ask.getByRole("button", { name: "暂不导入" }).click();
    await expect(status(page)).toHaveText("未保存");
    const chooser = page.waitForEvent("filechooser");
    await catalogue(page).getByRole("button", { name: "导入产品表格" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "放弃修改并导入" }).click();
    await (await chooser).setFiles(file);
    await expect(status(page)).toHaveText("已导入 2 个产品");
    await expect(catalogue(page).getByRole("listitem").nth(0)).toContainText("折叠收纳箱 二代");
    await expect(catalogue(page).getByRole("listitem").nth(1)).toContainText("Garden Hose");
    await expect(catalogue(page).getByRole("listitem")).toHaveCount(before + 1);
    // Updated, not added: one entry carries the SKU in any letter case (other tests on this
    // host may add boxes of their own).
    await expect(catalogue(page).getByRole("button").filter({ hasText: /\bbx-100\b/i })).toHaveCount(1);
    await expect(editor(page).getByLabel("箱长 cm", { exact: true })).toHaveValue("60");
    await editorTab(page, "基础资料");
    await expect(editor(page).getByLabel("备注")).toHaveValue("新款");
    await editorTab(page, "话术问答");
    await expect(editor(page).getByLabel("客户问题")).toHaveValue("可以定制 Logo 吗？");

    await entry(page, "Garden Hose").click();
    await editorTab(page, "基础资料");
    await expect(editor(page).getByLabel("产品名称")).toHaveValue("Garden Hose");
    await expect(editor(page).getByLabel("备注")).toHaveValue("2026-07-09");
  });

  test("a file that is no workbook is refused with a clear message and nothing changes", async ({ page, served }) => {
    await openProducts(page, served);
    const before = await catalogue(page).getByRole("listitem").count();
    const folder = scratch();
    const text = path.join(folder, "products.xlsx");
    writeFileSync(text, "SKU,产品名称\nA-1,水杯\n");
    await importFile(page, text);
    await expect(status(page)).toHaveText(/^表格读取失败：这不是 \.xlsx 工作簿/);
    const locked = path.join(folder, "locked.xlsx");
    writeFileSync(locked, Buffer.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, ...new Array(504).fill(0)]));
    await importFile(page, locked);
    await expect(status(page)).toHaveText(/设有密码/);
    await expect(catalogue(page).getByRole("listitem")).toHaveCount(before);
  });

  test("the parameter text reaches the clipboard", async ({ page, served, context }) => {
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: served.origin });
    await openProducts(page, served);
    await entry(page, "太阳能庭院灯").click();
    await editor(page).getByRole("button", { name: "复制参数" }).click();
    await expect(status(page)).toHaveText("产品参数已复制");
    const text = await page.evaluate(() => navigator.clipboard.readText());
    expect(text.split("\n")).toEqual([
      "产品 / Product: 太阳能庭院灯 / Solar Garden Light",
      "型号 / SKU: SL-480",
      "产品尺寸 / Product Size: 16 x 16 x 48 cm",
      "单品重量 / Unit Weight: 0.68 kg",
      "外箱尺寸 / Carton Size: 52 x 35 x 36 cm",
      "装箱数 / Qty per Carton: 16 PCS",
      "净重 / Net Weight: 10.88 kg",
      "毛重 / Gross Weight: 12.1 kg",
      "单箱体积 / Carton CBM: 0.06552 m³",
      "包装方式 / Packaging: 单盒彩装，16 件/外箱",
    ]);
    await editorTab(page, "基础资料");
    await editor(page).getByRole("button", { name: "复制货源链接" }).click();
    await expect(status(page)).toHaveText("没有可复制的链接");
  });

  test("photos show as thumbnails, fetched once each, and open in the preview", async ({ page }) => {
    // A host of its own: the pictures show the full demonstration record, untouched by other tests.
    test.setTimeout(60_000);
    const served = await startServedHost();
    try {
      await photosAndThumbnails(page, served);
    } finally {
      await served.stop();
      served.removeData();
    }
  });
});

async function photosAndThumbnails(page: Page, served: RunningHost): Promise<void> {
  const thumbnailCalls: string[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith("/ReadProductAssetThumbnail")) thumbnailCalls.push(request.postData() ?? "");
  });
  await openProducts(page, served);
  const photos = await drawPhotos(page, 4);
  seedPhotos(served.root, "demo-storage-box", [
    { name: "正面实拍.jpg", bytes: photos[0] },
    { name: "侧面实拍.jpg", bytes: photos[1] },
    { name: "工厂图.jpg", bytes: photos[2], kind: "supplier-photo" },
  ]);
  seedPhotos(served.root, "demo-solar-light", [{ name: "夜景.jpg", bytes: photos[3] }]);
  await page.reload();
  await page.getByRole("navigation", { name: "主要工具" }).getByRole("button", { name: "产品管理", exact: true }).click();
  await entry(page, "折叠收纳箱").click();
  const list = materials(page).getByRole("list", { name: "实拍图列表" });
  await expect(list.locator("img")).toHaveCount(2);
  await expect(page.locator(".catalogue-glyph img")).toHaveCount(2);
  await expect(page.getByText("3 个文件")).toBeVisible();
  const afterOpen = thumbnailCalls.length;
  expect(afterOpen).toBe(3);

  await materials(page).getByRole("tab", { name: "供应商图 1" }).click();
  await expect(materials(page).getByRole("list", { name: "供应商图列表" }).locator("img")).toHaveCount(1);
  await materials(page).getByRole("tab", { name: "实拍图 2" }).click();
  await expect(list.locator("img")).toHaveCount(2);
  expect(thumbnailCalls.length).toBe(afterOpen + 1);

  await page.setViewportSize({ width: 1600, height: 840 });
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "products-1600.png") });
  await list.getByRole("button", { name: "载入图片 正面实拍.jpg" }).click();
  const preview = page.getByRole("dialog", { name: "正面实拍.jpg" });
  await expect(preview.getByRole("img", { name: "正面实拍.jpg" })).toBeVisible();
  await preview.getByRole("button", { name: "关闭图片预览" }).click();
  await expect(preview).toHaveCount(0);

  await materials(page).getByRole("button", { name: "复制 侧面实拍.jpg" }).click();
  await expect(status(page)).toHaveText("素材复制失败，请使用桌面版重试");
  await materials(page).getByRole("button", { name: "删除 侧面实拍.jpg" }).click();
  await expect(status(page)).toHaveText("素材已删除");
  await expect(list.getByRole("listitem")).toHaveCount(1);

  await page.setViewportSize({ width: 740, height: 840 });
  await expect(page.getByRole("button", { name: "素材库", exact: true })).toBeVisible();
  await expect(materials(page)).toBeHidden();
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "products-740.png") });
  await page.getByRole("button", { name: "素材库", exact: true }).click();
  await expect(materials(page)).toBeVisible();
  // The drawer slides in: the picture is taken once it has arrived, inside the window.
  await expect.poll(() => materials(page).evaluate((panel) => getComputedStyle(panel).transform)).toBe("none");
  const drawer = (await materials(page).boundingBox())!;
  expect(drawer.x + drawer.width).toBeLessThanOrEqual(740);
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "products-740-drawer.png") });
  await materials(page).getByRole("button", { name: "关闭素材库" }).click();
  await expect(materials(page)).toBeHidden();
  await page.setViewportSize({ width: 700, height: 840 });
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "products-700.png") });
}

test.describe("products in a plain browser", () => {
  test("products live in browser storage and file operations say they need the desktop", async ({ page, previewUrl }) => {
    await page.addInitScript(() => {
      if (!sessionStorage.getItem("seeded")) {
        sessionStorage.setItem("seeded", "1");
        localStorage.setItem("tarnwick-box:products:v1", JSON.stringify({ version: 3, products: [] }));
      }
    });
    await openProducts(page, { url: previewUrl, origin: new URL(previewUrl).origin });
    await expect(catalogue(page).getByRole("listitem")).toHaveCount(6);
    await editorTab(page, "基础资料");
    await editor(page).getByLabel("材质").fill("PP 加厚");
    await materials(page).getByRole("button", { name: "上传实拍图" }).click();
    await expect(status(page)).toHaveText("产品已保存");
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("tarnwick-box:products:v1") ?? "null"));
    expect(stored.version).toBe(2);
    expect(stored.products).toHaveLength(6);
    expect(stored.products[0]).toMatchObject({ id: "demo-storage-box", material: "PP 加厚" });
    await materials(page).getByRole("button", { name: "打开产品素材文件夹" }).click();
    await expect(status(page)).toHaveText("素材文件夹打开失败");
    await page.reload();
    await page.getByRole("navigation", { name: "主要工具" }).getByRole("button", { name: "产品管理", exact: true }).click();
    await editorTab(page, "基础资料");
    await expect(editor(page).getByLabel("材质")).toHaveValue("PP 加厚");
  });
});
