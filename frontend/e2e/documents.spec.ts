// The document editor against the real host in serve mode: windows are opened by their
// address, as the bridge opens them where the host cannot start a process.
import { expect, test } from "./fixtures";
import {
  expectStaleSaveRefused,
  fillQuotation,
  hostCall,
  openDocumentWindow,
  saveState,
  section,
  statusMessage,
  type StoredDocument,
} from "./documentSteps";

test.describe("document editor (serve mode)", () => {
  // Several windows and many host calls each: more than the default allowance on a busy machine.
  test.describe.configure({ timeout: 120_000 });

  test("a quotation is saved as a draft, finalised, reopened and converted", async ({ page, served, context }) => {
    await openDocumentWindow(page, served, { documentTool: "quotation" });
    await expect(saveState(page)).toHaveText("草稿已保存");
    const buyer = `Harbour Imports ${Date.now()}`;
    await fillQuotation(page, buyer);
    await expect(saveState(page)).toHaveText("有未保存修改");
    await section(page, "产品明细");
    await expect(page.getByLabel("金额 / Amount 1")).toHaveText("1.01");
    await expect(page.getByText("合计 / Total USD 38.01")).toBeVisible();

    await page.getByRole("button", { name: "保存草稿" }).click();
    await expect(statusMessage(page)).toHaveText("草稿已保存 · V1");
    await expect(saveState(page)).toHaveText("草稿已保存");
    await page.getByRole("button", { name: "定稿" }).click();
    await expect(statusMessage(page)).toHaveText("已定稿 · V1");
    // A change after the final version opens version 2.
    await page.getByLabel("数量 / Qty 2").fill("20");
    await page.getByRole("button", { name: "保存草稿" }).click();
    await expect(statusMessage(page)).toHaveText("草稿已保存 · V2");

    const stored = (await hostCall<StoredDocument[]>(page, "ListDocuments")).find((r) => r.customerName === buyer)!;
    expect(stored).toMatchObject({ version: 2, status: "草稿", amount: 63.01, toolId: "quotation" });
    const versions = await hostCall<StoredDocument[]>(page, "ListDocumentVersions", stored.id);
    expect(versions.map((v) => [v.version, v.status])).toEqual([
      [2, "草稿"],
      [1, "已定稿"],
    ]);
    expect(JSON.parse(versions[1].payload).items[1].quantity).toBe(10);

    // Reopened by its id: the latest version, unchanged.
    const reopened = await context.newPage();
    await openDocumentWindow(reopened, served, { documentTool: "quotation", documentRecord: stored.id });
    await expect(saveState(reopened)).toHaveText("草稿已保存");
    await section(reopened, "交易双方");
    await expect(reopened.getByLabel("买方公司名称 / Buyer Company Name")).toHaveValue(buyer);
    await section(reopened, "产品明细");
    await expect(reopened.getByLabel("数量 / Qty 2")).toHaveValue("20");

    // Converted to a proforma invoice, then to a packing list: parties and lines carried, provenance saved.
    await openDocumentWindow(reopened, served, {
      documentTool: "proforma-invoice",
      documentSource: stored.id,
      documentRelation: "conversion",
    });
    await expect(saveState(reopened)).toHaveText("有未保存修改");
    await expect(reopened.getByLabel("单据编号 / Document No.")).toHaveValue(/^PI-\d{8}-001$/);
    await section(reopened, "交易双方");
    await expect(reopened.getByLabel("买方公司名称 / Buyer Company Name")).toHaveValue(buyer);
    await reopened.getByRole("button", { name: "保存草稿" }).click();
    await expect(statusMessage(reopened)).toHaveText("草稿已保存 · V1");
    const proforma = (await hostCall<StoredDocument[]>(reopened, "ListDocuments")).find(
      (r) => r.toolId === "proforma-invoice" && r.customerName === buyer,
    )!;
    expect(proforma).toMatchObject({ sourceDocumentId: stored.id, relationType: "conversion", amount: 63.01 });

    await openDocumentWindow(reopened, served, {
      documentTool: "packing-list",
      documentSource: proforma.id,
      documentRelation: "conversion",
    });
    await expect(reopened.getByRole("tab", { name: "装箱明细" })).toHaveAttribute("aria-selected", "true");
    await expect(reopened.getByLabel("中文品名 / Chinese Name 2")).toHaveValue("玻璃杯");
    await reopened.getByRole("button", { name: "保存草稿" }).click();
    await expect(statusMessage(reopened)).toHaveText("草稿已保存 · V1");
    const packing = (await hostCall<StoredDocument[]>(reopened, "ListDocuments")).find(
      (r) => r.toolId === "packing-list" && r.customerName === buyer,
    )!;
    expect(packing).toMatchObject({ sourceDocumentId: proforma.id, relationType: "conversion" });
  });

  test("of two windows editing one record, the second is refused and keeps its edits", async ({ page, served, context }) => {
    await openDocumentWindow(page, served, { documentTool: "sales-contract" });
    const number = `SC-TWO-${Date.now()}`;
    await page.getByLabel("单据编号 / Document No.").fill(number);
    await page.getByRole("button", { name: "保存草稿" }).click();
    await expect(statusMessage(page)).toHaveText("草稿已保存 · V1");
    const record = (await hostCall<StoredDocument[]>(page, "ListDocuments")).find((r) => r.documentNumber === number)!;

    const first = await context.newPage();
    const second = await context.newPage();
    for (const window of [first, second]) {
      await openDocumentWindow(window, served, { documentTool: "sales-contract", documentRecord: record.id });
      await section(window, "条款与签章");
    }
    await first.getByLabel("合同条款 / Contract Clauses").fill("First window's clauses");
    await first.getByRole("button", { name: "保存草稿" }).click();
    await expect(statusMessage(first)).toHaveText("草稿已保存 · V1");

    await second.getByLabel("合同条款 / Contract Clauses").fill("Second window's clauses");
    await expectStaleSaveRefused(second, "合同条款 / Contract Clauses", "Second window's clauses");

    const latest = await hostCall<StoredDocument>(second, "GetDocument", record.id, 0);
    expect(JSON.parse(latest.payload).contractClauses).toBe("First window's clauses");
  });

  test("a record that cannot be read leaves a new document and the message", async ({ page, served }) => {
    await openDocumentWindow(page, served, { documentTool: "quotation", documentRecord: "no-such-record" });
    await expect(statusMessage(page)).toHaveText("document record not found");
    await expect(page.getByLabel("单据编号 / Document No.")).toHaveValue(/^QT-\d{8}-001$/);
    await expect(saveState(page)).toHaveText("草稿已保存");
  });

  test("the check before export lists what is missing and can be left", async ({ page, served }) => {
    await openDocumentWindow(page, served, { documentTool: "packing-list" });
    await page.getByLabel("箱数 / CTNS 1").fill("0");
    await page.getByRole("button", { name: "导出 PDF" }).click();
    const dialog = page.getByRole("dialog", { name: "导出前提醒" });
    await expect(dialog.getByRole("listitem")).toHaveText([
      "请填写卖方公司名称",
      "请填写买方公司名称",
      "请填写第 1 行产品名称",
      "第 1 行箱数必须大于 0",
      "请填写第 1 行完整装箱尺寸",
    ]);
    await dialog.getByRole("button", { name: "返回补充" }).click();
    await expect(dialog).toHaveCount(0);
    expect(await hostCall<StoredDocument[]>(page, "ListDocuments")).not.toContainEqual(
      expect.objectContaining({ toolId: "packing-list", customerName: "" }),
    );
  });

  test("pictures are checked and scaled; the seller and logo carry to the next document", async ({ page, served, context }) => {
    await openDocumentWindow(page, served, { documentTool: "quotation" });
    await page.getByLabel("上传公司 Logo").setInputFiles({ name: "notes.txt", mimeType: "text/plain", buffer: Buffer.from("hi") });
    await expect(page.getByRole("alert")).toHaveText("请选择图片文件");
    await page.getByLabel("上传公司 Logo").setInputFiles({ name: "broken.png", mimeType: "image/png", buffer: Buffer.from("not a png") });
    await expect(page.getByRole("alert")).toHaveText("Logo 上传失败");

    const jpeg = await page.evaluate(() => {
      const canvas = document.createElement("canvas");
      canvas.width = 3000;
      canvas.height = 3000;
      const context = canvas.getContext("2d")!;
      context.fillStyle = "#c33";
      context.fillRect(0, 0, 3000, 3000);
      return canvas.toDataURL("image/jpeg", 0.5).split(",")[1];
    });
    await page.getByLabel("上传公司 Logo").setInputFiles({ name: "logo.jpg", mimeType: "image/jpeg", buffer: Buffer.from(jpeg, "base64") });
    await expect(page.getByRole("alert")).toHaveCount(0);
    await section(page, "产品明细");
    await page.getByLabel("上传产品图片 1").setInputFiles({ name: "mug.jpg", mimeType: "image/jpeg", buffer: Buffer.from(jpeg, "base64") });
    const picture = page.getByRole("img", { name: "产品图片 1" });
    await expect(picture).toHaveJSProperty("naturalWidth", 1000);
    await expect(picture).toHaveAttribute("src", /^data:image\/jpeg;base64,/);
    // 12,000,000 bytes made in the page: sending them over the protocol is slow on a busy machine.
    await page.getByLabel("上传产品图片 1").evaluate((input: HTMLInputElement) => {
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array(12_000_000)], "huge.jpg", { type: "image/jpeg" }));
      input.files = files.files;
      input.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await expect(page.getByRole("alert")).toHaveText("图片不能超过 10 MB");

    await section(page, "交易双方");
    await page.getByLabel("卖方公司名称 / Seller Company Name").fill("Profile Seller Ltd");

    // The seller profile is shared by the tenant's windows: a new document starts with it.
    const next = await context.newPage();
    await openDocumentWindow(next, served, { documentTool: "commercial-invoice" });
    await section(next, "交易双方");
    await expect(next.getByLabel("卖方公司名称 / Seller Company Name")).toHaveValue("Profile Seller Ltd");
    const logo = await next.evaluate(() => JSON.parse(localStorage.getItem("tarnwickbox.document-seller-profile.v1")!).logoDataUrl);
    expect(logo).toMatch(/^data:image\/png;base64,/);
    const size = await next.evaluate(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      return [image.naturalWidth, image.naturalHeight];
    }, logo);
    expect(size).toEqual([480, 480]);
  });

  test("the margin guard prices a product and has no save buttons", async ({ page, served }) => {
    await openDocumentWindow(page, served, { documentTool: "margin-guard" });
    await expect(page.getByRole("tab", { name: "成本明细" })).toHaveAttribute("aria-selected", "true");
    await expect(page.getByRole("button", { name: "保存草稿" })).toHaveCount(0);
    const costs: [string, string][] = [
      ["产品采购成本", "100"],
      ["包装成本", "5"],
      ["国内物流", "3"],
      ["报关及单证", "2"],
      ["国际运费", "10"],
      ["保险费", "1"],
      ["银行费用", "1"],
      ["预计退税", "8"],
      ["平台费率", "3"],
      ["佣金比例", "2"],
    ];
    for (const [label, value] of costs) await page.getByLabel(label, { exact: true }).fill(value);
    const figures = page.getByRole("definition");
    await expect(figures).toHaveText(["¥ 114.00", "$ 17.00 / PCS", "$ 21.25 / PCS", "¥ 31.35"]);
    await expect(page.getByRole("region", { name: "建议报价" })).toContainText("$ 21.25 / PCS");
    await page.screenshot({ path: "../test-artifacts/document-margin-guard.png" });
  });

  test("the close button quits the window at once", async ({ page, served }) => {
    // Serve mode binds no window operations: the binding is given Quit, and its call counted.
    await page.route(`${served.origin}/host-binding.js`, async (route) => {
      const script = await (await route.fetch()).text();
      await route.fulfill({ contentType: "text/javascript", body: script.replace("const names = [", 'const names = ["Quit",') });
    });
    let quits = 0;
    await page.route(`${served.origin}/api/Quit`, (route) => {
      quits += 1;
      return route.fulfill({ status: 200, contentType: "application/json", body: "null" });
    });
    await openDocumentWindow(page, served, { documentTool: "quotation" });
    await page.getByLabel("单据编号 / Document No.").fill("unsaved");
    await page.getByRole("button", { name: "关闭窗口" }).click();
    await expect.poll(() => quits).toBe(1);
    await expect(page.getByRole("dialog")).toHaveCount(0);
  });
});
