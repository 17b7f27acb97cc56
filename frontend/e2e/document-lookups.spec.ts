// The editor's lookups against the real host in serve mode: the customer and product pickers,
// the buyer capture into the customer book, and the AI fill against a loopback stand-in for
// the chat endpoint. What each step stores is read back after the host was restarted.
import type { Page } from "@playwright/test";

import { blankCustomer } from "../src/customers/api/blankCustomer";
import type { CustomerRecord } from "../src/customers/api/types";
import { blankProduct } from "../src/products/api/blankProduct";
import type { ProductRecord } from "../src/products/api/types";
import { openDocumentWindow, section, statusMessage, type StoredDocument } from "./documentSteps";
import { callHost } from "./documentToolSteps";
import { fakeChat } from "./fakeChat";
import { ARTIFACTS_DIR, expect, startServedHost, test, type ServedHost } from "./fixtures";
import { slowCalls } from "./slowHost";

const gulf: CustomerRecord = {
  ...blankCustomer("c-lookup-gulf"),
  company: "Meridian Gulf Trading",
  contactName: "Omar Haddad",
  address: "Jebel Ali, Dubai",
  email: "omar@meridian-gulf.example",
  whatsapp: "+86 138-0013 8000",
};

const box: ProductRecord = {
  ...blankProduct("p-lookup-box", ""),
  sku: "LK-500",
  name: "折叠收纳箱 Pro",
  englishName: "Folding Box Pro",
  material: "PP",
  hsCode: "3924.90",
  unit: "SETS",
  referencePrice: 4.25,
  moq: 500,
  unitsPerCarton: 48,
  productLength: 40,
  productWidth: 30.5,
  productHeight: 20,
  packageLength: 62,
  packageWidth: 42,
  packageHeight: 36,
  netWeight: 8.5,
  grossWeight: 9.2,
  packagingMethod: "Polybag + carton",
};

const shot = (page: Page, name: string) => page.screenshot({ path: `${ARTIFACTS_DIR}/lookups-${name}.png` });

// A host on its own data that the test can stop and start again on the same folders.
async function restartable(env: NodeJS.ProcessEnv = {}) {
  let host = await startServedHost(env);
  return {
    get host() {
      return host;
    },
    async restart() {
      expect(await host.stop()).toBe(0);
      host = await startServedHost(env, host.root);
    },
    async dispose() {
      await host.stop();
      host.removeData();
    },
  };
}

function customerNamed(host: ServedHost, company: string): Promise<CustomerRecord[]> {
  return callHost<CustomerRecord[]>(host, "ListCustomers", []).then((list) => list.filter((c) => c.company === company));
}

async function storedDocument(host: ServedHost, number: string): Promise<StoredDocument> {
  const records = await callHost<StoredDocument[]>(host, "ListDocuments", []);
  const found = records.find((record) => record.documentNumber === number);
  expect(found, `document ${number}`).toBeDefined();
  return found!;
}

test.describe("editor lookups (serve mode)", () => {
  test.describe.configure({ timeout: 120_000 });

  test("a customer and a product are picked into a quotation that survives a restart", async ({ page }) => {
    const backend = await restartable();
    try {
      await callHost(backend.host, "SaveCustomerContact", [gulf]);
      await callHost(backend.host, "SaveProduct", [box]);
      await openDocumentWindow(page, backend.host, { documentTool: "quotation" });
      await page.getByLabel("单据编号 / Document No.").fill("QT-LOOKUP-PICK");

      await section(page, "交易双方");
      const buyerSearch = page.getByRole("combobox", { name: "买方搜索客户" });
      await buyerSearch.fill("   ");
      await expect(buyerSearch).toHaveAttribute("aria-expanded", "false");
      // Digits behind a country code, spaces and dashes.
      await buyerSearch.fill("138 0013");
      const options = page.locator("#customer-options-buyer").getByRole("option");
      await expect(options.first()).toContainText("Meridian Gulf Trading");
      await expect(options.first()).toContainText("Omar Haddad · omar@meridian-gulf.example");
      await expect(buyerSearch).toHaveAttribute("aria-activedescendant", /option-0$/);
      await shot(page, "customer-picker");
      await buyerSearch.press("Enter");
      await expect(buyerSearch).toHaveValue("Meridian Gulf Trading");
      await expect(page.getByLabel("买方公司名称 / Buyer Company Name")).toHaveValue("Meridian Gulf Trading");
      await expect(page.getByLabel("买方联系人 / Buyer Contact")).toHaveValue("Omar Haddad");
      await expect(page.getByLabel("买方电话 / Buyer Phone")).toHaveValue("+86 138-0013 8000");
      await expect(page.getByLabel("买方地址 / Buyer Address")).toHaveValue("Jebel Ali, Dubai");

      await section(page, "产品明细");
      const productSearch = page.getByRole("combobox", { name: "搜索产品库 1" });
      await productSearch.fill("no-such-product");
      await expect(page.getByText("产品库中没有匹配项")).toBeVisible();
      // Many matches: the list takes room in the scrolling table rather than being cut off by it.
      await productSearch.fill("o");
      const list = page.getByRole("listbox", { name: "产品库搜索结果 1" });
      await expect(list.getByRole("option").nth(2)).toBeVisible();
      const listBox = (await list.boundingBox())!;
      const tableBox = (await page.locator(".doc-table-scroll").boundingBox())!;
      expect(listBox.y + listBox.height).toBeLessThanOrEqual(tableBox.y + tableBox.height + 1);
      await shot(page, "product-picker-list");
      await productSearch.fill("lk-5");
      const found = page.getByRole("listbox", { name: "产品库搜索结果 1" }).getByRole("option");
      await expect(found).toHaveCount(1);
      await expect(found).toContainText("LK-500 · 折叠收纳箱 Pro");
      await expect(found).toContainText("Folding Box Pro · PP · 3924.90");
      await shot(page, "product-picker");
      await found.click();
      await expect(productSearch).toBeFocused();
      await expect(productSearch).toHaveValue("LK-500 · 折叠收纳箱 Pro");
      await expect(page.getByLabel("SKU / SKU 1")).toHaveValue("LK-500");
      await expect(page.getByLabel("中文品名 / Chinese Name 1")).toHaveValue("折叠收纳箱 Pro");
      await expect(page.getByLabel("规格 / Specification 1")).toHaveValue("PP · 40 x 30.5 x 20 cm");
      await expect(page.getByLabel("数量 / Qty 1")).toHaveValue("500");
      await expect(page.getByLabel("单位 / Unit 1")).toHaveValue("SETS");
      await expect(page.getByLabel("金额 / Amount 1")).toHaveText("2125.00");

      await page.getByRole("button", { name: "保存草稿" }).click();
      await expect(statusMessage(page)).toHaveText("草稿已保存 · V1");

      await backend.restart();
      const stored = await storedDocument(backend.host, "QT-LOOKUP-PICK");
      const payload = JSON.parse(stored.payload);
      expect(payload.buyer).toMatchObject({ customerId: gulf.id, company: gulf.company, phone: gulf.whatsapp });
      expect(payload.items[0]).toMatchObject({ productId: box.id, quantity: 500, packages: 11, lengthCm: 62, grossWeightKg: 9.2 });
      await openDocumentWindow(page, backend.host, { documentTool: "quotation", documentRecord: stored.id });
      await section(page, "产品明细");
      await expect(page.getByLabel("SKU / SKU 1")).toHaveValue("LK-500");
    } finally {
      await backend.dispose();
    }
  });

  test("a failed list read shows nothing and the next keystroke reads again", async ({ page, served }) => {
    await callHost(served, "SaveCustomerContact", [{ ...gulf, id: "c-lookup-retry", company: "Retry Gulf Trading" }]);
    await callHost(served, "SaveProduct", [{ ...box, id: "p-lookup-retry", sku: "RT-900" }]);
    const refused = { status: 422, contentType: "application/json", body: '{"error":"database is locked"}' };
    const reads = { ListCustomers: 0, ListProducts: 0 };
    for (const name of ["ListCustomers", "ListProducts"] as const) {
      await page.route(`${served.origin}/api/${name}`, (route) => {
        reads[name] += 1;
        return reads[name] === 1 ? route.fulfill(refused) : route.continue();
      });
    }
    await openDocumentWindow(page, served, { documentTool: "quotation" });

    await section(page, "交易双方");
    const buyerSearch = page.getByRole("combobox", { name: "买方搜索客户" });
    await buyerSearch.fill("Retry");
    await expect.poll(() => reads.ListCustomers).toBe(1);
    await expect(buyerSearch).toHaveAttribute("aria-expanded", "false");
    await expect(page.getByRole("alert")).toHaveCount(0);
    await buyerSearch.press("Space");
    await expect(page.locator("#customer-options-buyer").getByRole("option")).toContainText(["Retry Gulf Trading"]);
    expect(reads.ListCustomers).toBe(2);

    await section(page, "产品明细");
    const productSearch = page.getByRole("combobox", { name: "搜索产品库 1" });
    await productSearch.fill("RT-9");
    await expect.poll(() => reads.ListProducts).toBe(1);
    await expect(page.getByText("产品库中没有匹配项")).toHaveCount(0);
    await expect(productSearch).toHaveAttribute("aria-expanded", "false");
    await productSearch.press("0");
    await expect(page.getByRole("listbox", { name: "产品库搜索结果 1" }).getByRole("option")).toHaveText(/RT-900/);
    expect(reads.ListProducts).toBe(2);
    await expect(page.getByLabel("SKU / SKU 1")).toHaveValue("");
  });

  test("the keys an input method composes with choose no customer", async ({ page, served }) => {
    for (const [id, company] of [["c-lookup-ime", "Kestrel Ime"], ["c-lookup-ime-2", "Kestrel Ime Outlet"]]) {
      await callHost(served, "SaveCustomerContact", [{ ...gulf, id, company }]);
    }
    await openDocumentWindow(page, served, { documentTool: "quotation" });
    await section(page, "交易双方");
    const buyerSearch = page.getByRole("combobox", { name: "买方搜索客户" });
    const buyerCompany = page.getByLabel("买方公司名称 / Buyer Company Name");
    await buyerSearch.focus();
    // Half-typed with an input method: the list follows the text, the keys belong to the method.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Input.imeSetComposition", { text: "kestrel ime", selectionStart: 11, selectionEnd: 11 });
    const options = page.locator("#customer-options-buyer").getByRole("option");
    await expect(options).toHaveText([/^Kestrel Ime(?! Outlet)/, /^Kestrel Ime Outlet/]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await cdp.send("Input.insertText", { text: "kestrel ime" });
    await expect(buyerSearch).toHaveValue("kestrel ime");
    // WebKit sends the committing key after the composition ended, marked only by its key code.
    await buyerSearch.evaluate((input) =>
      input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", keyCode: 229, bubbles: true, cancelable: true })),
    );
    await expect(buyerCompany).toHaveValue("");
    await expect(buyerSearch).toHaveAttribute("aria-activedescendant", /option-0$/);
    // Typed to the end, Enter chooses.
    await buyerSearch.press("Enter");
    await expect(buyerCompany).toHaveValue("Kestrel Ime");
  });

  test("capturing a new buyer twice creates one customer, then updates it and replaces its quote", async ({ page }) => {
    const backend = await restartable();
    try {
      const company = `Harbour Imports ${Date.now()}`;
      await openDocumentWindow(page, backend.host, { documentTool: "quotation" });
      await page.getByLabel("单据编号 / Document No.").fill("QT-HARBOUR-7");
      await section(page, "产品明细");
      await page.getByLabel("英文品名 / English Name 1").fill("Ceramic mug");
      await page.getByLabel("数量 / Qty 1").fill("100");
      await page.getByLabel("单价 / Price 1").fill("2.5");
      await section(page, "交易双方");
      const capture = page.getByRole("button", { name: "存入客户及报价记录 / Save Customer & Quote" });
      await capture.click();
      await expect(page.getByRole("alert")).toHaveText("请先填写买方公司名称");

      await page.getByLabel("买方公司名称 / Buyer Company Name").fill(company);
      await page.getByLabel("买方邮箱 / Buyer Email").fill("buyer@harbour.example");
      await expect(page.getByRole("alert")).toHaveCount(0);
      await capture.click();
      const message = page.locator(".doc-capture").getByRole("status");
      await expect(message).toHaveText("已存入客户及报价记录");
      const [created] = await customerNamed(backend.host, company);
      expect(created).toMatchObject({ source: "单据录入", stage: "已报价", email: "buyer@harbour.example" });
      expect(created.quotes).toMatchObject([{ code: "QT-HARBOUR-7", amount: 250, currency: "USD", status: "已报价" }]);

      // The number differs only in letter case: the same quote, replaced.
      await section(page, "基本信息");
      await page.getByLabel("单据编号 / Document No.").fill("qt-harbour-7");
      await section(page, "交易双方");
      await page.getByLabel("买方联系人 / Buyer Contact").fill("Mia Chen");
      await expect(message).toHaveText("");
      await expect(capture).toHaveText("更新客户及报价记录 / Update");
      await shot(page, "capture-update");
      await capture.click();
      await expect(message).toHaveText("已存入客户及报价记录");

      await backend.restart();
      const after = await customerNamed(backend.host, company);
      expect(after).toHaveLength(1);
      expect(after[0]).toMatchObject({ id: created.id, contactName: "Mia Chen" });
      expect(after[0].quotes).toHaveLength(1);
      expect(after[0].quotes[0]).toMatchObject({ id: created.quotes[0].id, code: "qt-harbour-7" });
    } finally {
      await backend.dispose();
    }
  });
});

test.describe("buyer capture while the buyer is still being typed (serve mode)", () => {
  // A proforma invoice with a new buyer whose first capture the host answers late; the contact
  // is typed in while it is on its way.
  async function captureThenType(page: Page, served: ServedHost) {
    const slow = await slowCalls(page, served.origin, "SaveCustomerContact", { delayMs: 1500 });
    const company = `Slow Harbour ${Date.now()}`;
    await openDocumentWindow(page, served, { documentTool: "proforma-invoice" });
    await section(page, "交易双方");
    await page.getByLabel("买方公司名称 / Buyer Company Name").fill(company);
    const capture = page.getByRole("button", { name: "存入客户库 / Save Customer" });
    await capture.click();
    await expect(capture).toHaveText("保存中…");
    await page.getByLabel("买方联系人 / Buyer Contact").fill("Mia Chen");
    await expect(capture).toBeEnabled();
    return { slow, company, capture, message: page.locator(".doc-capture").getByRole("status") };
  }

  test("a capture answered after the buyer was edited claims nothing for the edited buyer", async ({ page, served }) => {
    const { slow, company, capture, message } = await captureThenType(page, served);
    await slow.answered(1);
    // A customer was stored: the button offers to update it, without a message for the edit.
    await expect(capture).toHaveText("更新客户资料 / Update");
    await expect(message).toHaveText("");
    const [stored] = await customerNamed(served, company);
    expect(stored.contactName).toBe("");
    await capture.click();
    await expect(message).toHaveText("已更新客户资料");
    const after = await customerNamed(served, company);
    expect(after).toHaveLength(1);
    expect(after[0]).toMatchObject({ id: stored.id, contactName: "Mia Chen" });
  });

  test("a capture asked for while the one before is on its way updates the customer that one stores", async ({ page, served }) => {
    const { slow, company, capture, message } = await captureThenType(page, served);
    await capture.click();
    await slow.answered(2);
    await expect(message).toHaveText("已更新客户资料");
    const stored = await customerNamed(served, company);
    expect(stored).toHaveLength(1);
    expect(stored[0].contactName).toBe("Mia Chen");
  });
});

const recognised = {
  fields: {
    buyer: { company: "Solana Outdoor SA", contact: "Camila Rojas" },
    incoterm: "CIF",
    namedPlace: "San Antonio",
    items: [
      { nameEn: "Folding chair", quantity: 800, unitPrice: 6.5 },
      { nameEn: "Side table", quantity: 200, unitPrice: 12 },
    ],
  },
  warnings: ["付款方式未提及"],
};

const PASTED = "Hi, Camila from Solana Outdoor here. We would like 800 folding chairs and 200 side tables, CIF San Antonio.";

async function openAiFill(page: Page) {
  await page.getByRole("button", { name: "AI 一键识别/填写" }).click();
  const dialog = page.getByRole("dialog", { name: "AI 一键识别/填写" });
  await expect(dialog.getByLabel("粘贴原始内容")).toBeFocused();
  return dialog;
}

test.describe("AI fill (serve mode)", () => {
  test.describe.configure({ timeout: 120_000 });

  test("applies the recognised fields, replacing the lines, and the saved draft survives a restart", async ({ page }) => {
    const chat = await fakeChat(JSON.stringify(recognised));
    const backend = await restartable({ DEEPSEEK_ENDPOINT: chat.url, DEEPSEEK_API_KEY: "test-key" });
    try {
      await openDocumentWindow(page, backend.host, { documentTool: "quotation" });
      await page.getByLabel("单据编号 / Document No.").fill("QT-AI-FILL");
      await section(page, "产品明细");
      for (let i = 0; i < 2; i += 1) await page.getByRole("button", { name: "添加产品 / Add Item" }).click();
      await expect(page.getByLabel("数量 / Qty 3")).toBeVisible();

      const dialog = await openAiFill(page);
      const start = dialog.getByRole("button", { name: "开始识别" });
      await expect(start).toBeDisabled();
      await dialog.getByLabel("粘贴原始内容").fill(PASTED);
      await start.click();
      await expect(dialog).toContainText("识别到 4 项字段");
      await expect(dialog).toContainText("付款方式未提及");
      await shot(page, "ai-fill-result");
      await dialog.getByRole("button", { name: "应用到单据" }).click();
      await expect(dialog).toHaveCount(0);
      expect(chat.bodies).toHaveLength(1);
      expect(chat.bodies[0]).toContain("800 folding chairs");

      await expect(page.getByLabel("数量 / Qty 3")).toHaveCount(0);
      await expect(page.getByLabel("英文品名 / English Name 1")).toHaveValue("Folding chair");
      await expect(page.getByLabel("英文品名 / English Name 2")).toHaveValue("Side table");
      await expect(page.getByText("合计 / Total USD 7600.00")).toBeVisible();
      await section(page, "交易双方");
      await expect(page.getByLabel("买方公司名称 / Buyer Company Name")).toHaveValue("Solana Outdoor SA");
      await page.getByRole("button", { name: "保存草稿" }).click();
      await expect(statusMessage(page)).toHaveText("草稿已保存 · V1");

      await backend.restart();
      const payload = JSON.parse((await storedDocument(backend.host, "QT-AI-FILL")).payload);
      expect(payload).toMatchObject({ incoterm: "CIF", namedPlace: "San Antonio", buyer: { company: "Solana Outdoor SA" } });
      expect(payload.items.map((item: { id: string; packageType: string }) => [item.id, item.packageType])).toEqual([
        ["item-1", "CARTON"],
        ["item-2", "CARTON"],
      ]);
    } finally {
      await backend.dispose();
      chat.server.close();
    }
  });

  test("a result for text that was changed while recognising is not offered", async ({ page }) => {
    const chat = await fakeChat(JSON.stringify(recognised));
    const host = await startServedHost({ DEEPSEEK_ENDPOINT: chat.url, DEEPSEEK_API_KEY: "test-key" });
    try {
      const slow = await slowCalls(page, host.origin, "RecognizeDocument", { delayMs: 1500 });
      await openDocumentWindow(page, host, { documentTool: "quotation" });
      const dialog = await openAiFill(page);
      const text = dialog.getByLabel("粘贴原始内容");
      await text.fill(PASTED);
      await dialog.getByRole("button", { name: "开始识别" }).click();
      await text.fill(`${PASTED} Payment: 30% deposit.`);
      await slow.answered(1);
      const start = dialog.getByRole("button", { name: "开始识别" });
      await expect(start).toBeEnabled();
      await expect(dialog.getByText(/识别到/)).toHaveCount(0);
      await start.click();
      await expect(dialog).toContainText("识别到 4 项字段");
      expect(slow.reached.map((args) => args[1])).toEqual([PASTED, `${PASTED} Payment: 30% deposit.`]);
    } finally {
      await host.stop();
      host.removeData();
      chat.server.close();
    }
  });

  test("an answer that is no document data shows the host's message and keeps the text", async ({ page }) => {
    const chat = await fakeChat("抱歉，我无法处理这段内容。");
    const host = await startServedHost({ DEEPSEEK_ENDPOINT: chat.url, DEEPSEEK_API_KEY: "test-key" });
    try {
      await openDocumentWindow(page, host, { documentTool: "proforma-invoice" });
      const dialog = await openAiFill(page);
      await dialog.getByLabel("粘贴原始内容").fill(PASTED);
      await dialog.getByRole("button", { name: "开始识别" }).click();
      await expect(dialog.getByRole("alert")).toContainText("DeepSeek");
      await expect(dialog.getByLabel("粘贴原始内容")).toHaveValue(PASTED);
      await expect(dialog.getByRole("button", { name: "开始识别" })).toBeEnabled();
      await dialog.getByRole("button", { name: "关闭 AI 识别" }).click();
      await expect(dialog).toHaveCount(0);
      await expect(page.getByRole("button", { name: "AI 一键识别/填写" })).toBeFocused();
    } finally {
      await host.stop();
      host.removeData();
      chat.server.close();
    }
  });

  test("without an AI key the dialog says so and keeps the text", async ({ page, served }) => {
    await openDocumentWindow(page, served, { documentTool: "quotation" });
    const dialog = await openAiFill(page);
    await dialog.getByLabel("粘贴原始内容").fill(PASTED);
    await dialog.getByRole("button", { name: "开始识别" }).click();
    await expect(dialog.getByRole("alert")).toHaveText(/未配置 DeepSeek Key/);
    await expect(dialog.getByLabel("粘贴原始内容")).toHaveValue(PASTED);
    await page.keyboard.press("Escape");
    await expect(dialog).toHaveCount(0);
  });
});
