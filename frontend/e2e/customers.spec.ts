// The customer book against the real host in serve mode: what a user does every day.
import { spawnSync } from "node:child_process";
import path from "node:path";
import type { Page } from "@playwright/test";

import {
  backToList,
  createCustomer,
  customerRow,
  customerTable,
  dialog,
  notice,
  openCustomerBook,
  rowMenu,
  search,
  uniqueCompany,
} from "./customerSteps";
import { fakeChat } from "./fakeChat";
import { ARTIFACTS_DIR, expect, startServedHost, test, VIEWPORT, type ServedHost } from "./fixtures";
import { expectShellReady, rail } from "./screens";
import { slowCalls } from "./slowHost";

async function start(page: Page, served: ServedHost): Promise<void> {
  await page.goto(served.url);
  await expectShellReady(page, "塔文盒子");
  await openCustomerBook(page);
}

function shot(page: Page, name: string) {
  return page.screenshot({ path: path.join(ARTIFACTS_DIR, `customers-${name}.png`) });
}

// Reads a workbook with openpyxl, a reader that shares nothing with the writer.
function readWorkbook(file: string) {
  const script = `
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames}
for ws in wb.worksheets:
    head = ws[1]
    out[ws.title] = {
        "header": [c.value for c in head],
        "rows": [[c.value for c in row] for row in ws.iter_rows(min_row=2)],
        "freeze": ws.freeze_panes,
        "filter": ws.auto_filter.ref,
        "bold": head[0].font.b,
        "color": head[0].font.color.rgb,
        "fill": head[0].fill.fgColor.rgb,
        "height": ws.row_dimensions[1].height,
        "formats": [c.number_format for c in ws[2]] if ws.max_row > 1 else [],
    }
print(json.dumps(out, ensure_ascii=False, default=str))
`;
  const run = spawnSync("/usr/bin/python3", ["-c", script, file], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(run.stderr);
  return JSON.parse(run.stdout);
}

test.describe("customer book in serve mode", () => {
  test("a customer made by hand is still there after the host restarts", async ({ page }) => {
    const first = await startServedHost();
    const company = uniqueCompany("Harbor Lane Trading");
    try {
      await start(page, first);
      await createCustomer(page, { 公司名称: company, "国家/地区": "荷兰", 联系人: "Noa Jansen" });
      await expect(page.getByRole("region", { name: "客户联系方式" })).toContainText("Noa Jansen");
      expect(await first.stop()).toBe(0);

      const again = await startServedHost({}, first.root);
      try {
        await start(page, again);
        await search(page, "harbor lane");
        await expect(customerRow(page, company)).toBeVisible();
        await expect(customerTable(page).getByRole("link")).toHaveCount(1);
      } finally {
        await again.stop();
      }
    } finally {
      await first.stop();
      first.removeData();
    }
  });

  test("contact, business status and a communication are saved", async ({ page, served }) => {
    await start(page, served);
    const company = uniqueCompany("Kestrel Imports");
    await createCustomer(page, { 公司名称: company, 联系人: "Ana" });

    const editButton = page.getByRole("button", { name: "编辑联系方式" });
    await editButton.click();
    const contact = dialog(page, "编辑联系方式");
    await contact.getByLabel("公司名称").fill("   ");
    await contact.getByRole("button", { name: "保存联系方式" }).click();
    await expect(contact.getByRole("alert")).toHaveText("请填写公司名称");
    await contact.getByLabel("公司名称").fill(company);
    await contact.getByLabel("手机/电话").fill("+31 20 555 0101");
    await contact.getByRole("button", { name: "保存联系方式" }).click();
    await expect(contact).toHaveCount(0);
    await expect(page.getByRole("region", { name: "客户联系方式" })).toContainText("+31 20 555 0101");
    await expect(editButton).toBeFocused();

    await page.getByRole("button", { name: "编辑业务状态" }).click();
    const status = dialog(page, "编辑业务状态");
    await status.getByLabel("当前阶段").selectOption("价格谈判");
    await status.getByLabel("预估采购金额").fill("5000");
    await status.getByLabel("币种").fill(" usd ");
    await status.getByLabel("实际下单次数").fill("2.7");
    await status.getByRole("button", { name: "保存业务状态" }).click();
    await expect(notice(page, "业务状态已更新")).toBeVisible();
    const scores = page.getByRole("region", { name: "客户商业指标" });
    await expect(scores).toContainText("USD 5,000");
    await expect(scores).toContainText("历史订单 2 次");

    await page.getByRole("button", { name: "手动记录沟通" }).click();
    const talk = dialog(page, "记录沟通");
    await expect(talk.getByLabel("沟通内容")).toBeFocused();
    await talk.getByRole("button", { name: "保存沟通记录" }).click();
    await expect(talk.getByRole("alert")).toHaveText("请填写本次沟通内容");
    await talk.getByLabel("沟通渠道").selectOption("邮件");
    await talk.getByLabel("沟通内容").fill("客户确认样品颜色，要求周五前报价");
    await talk.getByRole("button", { name: "保存沟通记录" }).click();
    await expect(notice(page, "沟通记录已保存")).toBeVisible();
    await expect(page.getByRole("tab", { name: "沟通记录" })).toHaveAttribute("aria-selected", "true");
    await expect(page.getByRole("tabpanel")).toContainText("客户确认样品颜色，要求周五前报价");
    await shot(page, "detail");

    await backToList(page);
    await search(page, company);
    await expect(customerRow(page, company)).toContainText("价格谈判");
    await expect(customerRow(page, company).getByRole("cell").last()).toHaveText("今天");
  });

  test("the navigation's 客户记录 leads from a customer's detail back to the list", async ({ page, served }) => {
    await start(page, served);
    await search(page, "atlas home");
    await customerTable(page).getByRole("link", { name: "Atlas Home GmbH" }).click();
    await expect(page.getByRole("heading", { level: 1, name: "Atlas Home GmbH" })).toBeVisible();

    await openCustomerBook(page);
    await expect(page.getByRole("heading", { level: 1, name: "客户记录" })).toBeFocused();
    await expect(page.getByRole("searchbox", { name: "搜索客户" })).toHaveValue("atlas home");
    await expect(customerTable(page).getByRole("link")).toHaveText(["Atlas Home GmbH"]);
  });

  test("the host's demonstration customers show their amounts in US dollars", async ({ page, served }) => {
    await start(page, served);
    await search(page, "solis import");
    await expect(customerRow(page, "Solis Import LLC").getByRole("cell").nth(4)).toHaveText("USD 15,200");
  });

  // A book is dated from the day it is first opened: its urgent customers are due tomorrow
  // or five days on, whatever day that is.
  test("a new book's 今日行动 lists follow-ups of the coming days", async ({ page }) => {
    const host = await startServedHost();
    try {
      await start(page, host);
      const inFiveDays = await page.evaluate(() => {
        const day = new Date();
        day.setDate(day.getDate() + 5);
        return `${day.getMonth() + 1}月${String(day.getDate()).padStart(2, "0")}日`;
      });
      const actions = page.getByRole("complementary", { name: "今日行动" }).getByRole("button");
      await expect(actions).toHaveText([
        "Atlas Home GmbH立即推进 · 明天",
        `Northwind Trading今日处理 · ${inFiveDays}`,
        "Evergreen Retail Ltd立即推进 · 明天",
        `Maison Lumiere SAS今日处理 · ${inFiveDays}`,
      ]);
      await shot(page, "today-actions");
    } finally {
      await host.stop();
      host.removeData();
    }
  });

  test("a follow-up typed as 明天下午3点 changes the cell and the priority", async ({ page, served }) => {
    await start(page, served);
    const company = uniqueCompany("Juniper Goods");
    await createCustomer(page, { 公司名称: company });
    await backToList(page);
    await search(page, company);

    const cell = customerRow(page, company).getByRole("button", { name: `设置 ${company} 跟进时间及备注` });
    await cell.click();
    const followUp = dialog(page, "设置跟进时间及备注");
    const phrase = followUp.getByLabel("直接输入跟进时间");
    await expect(phrase).toBeFocused();
    await phrase.fill("中午12点");
    await followUp.getByRole("button", { name: "保存", exact: true }).click();
    await expect(followUp.getByRole("alert")).toHaveText("没有识别到有效的跟进时间，请重新输入或选择日期");
    await phrase.fill("明天 下午 3 点");
    await expect(followUp.getByText(/^将在 \d{4}年\d{1,2}月\d{1,2}日 15:00 跟进$/)).toBeVisible();
    await followUp.getByLabel("跟进备注").fill("确认样品反馈");
    await shot(page, "follow-up");
    await followUp.getByRole("button", { name: "保存", exact: true }).click();
    await expect(followUp).toHaveCount(0);
    await expect(notice(page, "客户记录已更新")).toBeVisible();

    const row = customerRow(page, company);
    const edit = row.getByRole("button", { name: `修改 ${company} 跟进时间及备注` });
    await expect(edit).toContainText("15:00");
    await expect(edit).toContainText("明天");
    await expect(edit).toContainText("确认样品反馈");
    await expect(edit).toBeFocused();
    await expect(row.getByRole("cell").nth(5)).toHaveText("正常跟进");

    await edit.click();
    const change = dialog(page, "修改跟进时间及备注");
    await expect(change.getByRole("button", { name: "选择日期" })).toHaveAttribute("aria-pressed", "true");
    await expect(change.getByLabel("跟进时间", { exact: true })).toHaveValue("15:00");
    await change.getByRole("button", { name: "清除安排" }).click();
    await expect(change).toHaveCount(0);
    await expect(row.getByRole("button", { name: `设置 ${company} 跟进时间及备注` })).toBeVisible();
    await expect(row.getByRole("cell").nth(5)).toHaveText("待安排");
  });

  test("warns of a possible duplicate and opens the existing customer", async ({ page, served }) => {
    await start(page, served);
    const company = uniqueCompany("Twice Trading");
    await createCustomer(page, { 公司名称: company, 邮箱: "twice@example.com" });
    await backToList(page);

    await page.getByRole("button", { name: "手动新建" }).click();
    const form = dialog(page, "手动新建客户");
    await form.getByLabel("公司名称").fill(`  ${company.toUpperCase()} `);
    const hint = form.getByRole("status").filter({ hasText: "可能与已有客户重复" });
    await expect(hint).toHaveText(`可能与已有客户重复：${company}查看该客户`);
    await hint.getByRole("button", { name: "查看该客户" }).click();
    await expect(form).toHaveCount(0);
    await expect(page.getByRole("heading", { level: 1, name: company })).toBeVisible();
  });

  test("pinning, sorting and filtering", async ({ page, served }) => {
    await start(page, served);
    const stem = uniqueCompany("Sorted");
    const names = [`${stem} Beta`, `${stem} alpha`, `${stem} Gamma`];
    for (const company of names) {
      await createCustomer(page, { 公司名称: company });
      await backToList(page);
    }
    await search(page, stem);
    const links = customerTable(page).getByRole("link");
    await expect(links).toHaveCount(3);

    const menu = await rowMenu(page, names[2]);
    await menu.getByRole("menuitem", { name: "置顶客户" }).click();
    await expect(notice(page, "客户已置顶")).toBeVisible();
    await expect(page.getByRole("img", { name: `已置顶 ${names[2]}` })).toBeVisible();

    const byCompany = page.getByRole("button", { name: "按客户排序" });
    await byCompany.click();
    await byCompany.click();
    await expect(links).toHaveText([names[2], names[1], names[0]]);
    await byCompany.click();
    await expect(links).toHaveText([names[2], names[0], names[1]]);

    // A new customer has no probability yet; a minimum amount hides an unknown amount.
    await page.getByLabel("跟进状态").selectOption("pending-ai");
    await expect(links).toHaveCount(3);
    await page.getByRole("button", { name: "更多筛选" }).click();
    await page.getByLabel("最低采购额").fill("5000");
    await expect(links).toHaveCount(0);
    await expect(customerTable(page)).toContainText("没有匹配的客户");
  });

  test("deleting asks first and removes the customer", async ({ page, served }) => {
    await start(page, served);
    const company = uniqueCompany("Vanish Co");
    await createCustomer(page, { 公司名称: company });
    await backToList(page);
    await search(page, company);

    let menu = await rowMenu(page, company);
    await menu.getByRole("menuitem", { name: "删除客户" }).click();
    let confirm = dialog(page, "确认删除客户");
    await expect(confirm).toContainText(company);
    await expect(confirm.getByRole("button", { name: "取消" })).toBeFocused();
    for (const key of ["Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"]) {
      await page.keyboard.press(key);
      expect(await confirm.evaluate((element) => element.contains(document.activeElement))).toBe(true);
    }
    await page.keyboard.press("Escape");
    await expect(confirm).toHaveCount(0);
    await expect(customerRow(page, company)).toBeVisible();

    menu = await rowMenu(page, company);
    await menu.getByRole("menuitem", { name: "删除客户" }).click();
    confirm = dialog(page, "确认删除客户");
    await confirm.getByRole("button", { name: "确认删除" }).click();
    await expect(confirm).toHaveCount(0);
    await expect(notice(page, "客户已删除")).toBeVisible();
    await expect(customerRow(page, company)).toHaveCount(0);

    await page.reload();
    await openCustomerBook(page);
    await search(page, company);
    await expect(customerRow(page, company)).toHaveCount(0);
  });

  test("the context menu opens inside the window near its corner", async ({ page, served }) => {
    await start(page, served);
    const row = customerTable(page).getByRole("row").last();
    await row.scrollIntoViewIfNeeded();
    // The table ends before the window does, so the pointer's place is given to the event.
    const corner = { clientX: VIEWPORT.width - 2, clientY: VIEWPORT.height - 2, button: 2 };
    await row.evaluate((element, init) => {
      element.dispatchEvent(new MouseEvent("contextmenu", { ...init, bubbles: true, cancelable: true }));
    }, corner);
    const menu = page.getByRole("menu");
    await expect(menu).toBeVisible();
    const placed = (await menu.boundingBox())!;
    expect(placed).toEqual({ x: VIEWPORT.width - 8 - 210, y: VIEWPORT.height - 8 - 236, width: 210, height: 236 });
    await expect(menu.getByRole("menuitem")).toHaveCount(7);
    await expect(menu.getByRole("menuitem").last()).toBeInViewport({ ratio: 1 });
    await page.keyboard.press("Escape");
    await expect(menu).toHaveCount(0);
    // Escape closed the menu only; the window stays expanded.
    await expect(customerTable(page)).toBeVisible();
  });

  test("exports the rows shown as a workbook", async ({ page, served }) => {
    await start(page, served);
    const stem = uniqueCompany("Export");
    for (const company of [`${stem} A`, `${stem} B`, `${stem} C`]) {
      await createCustomer(page, { 公司名称: company, 邮箱: "buyer@example.com" });
      await backToList(page);
    }
    await search(page, stem);
    await expect(customerTable(page).getByRole("link")).toHaveCount(3);

    await page.getByRole("button", { name: "导出表格" }).click();
    const downloading = page.waitForEvent("download");
    await page.getByRole("menuitem", { name: "导出当前筛选（3 条）" }).click();
    const download = await downloading;
    expect(download.suggestedFilename()).toBe(`客户记录-${new Date().toISOString().slice(0, 10)}.xlsx`);
    await expect(notice(page, "已导出 3 条客户记录")).toBeVisible();
    const file = path.join(ARTIFACTS_DIR, "customers-export.xlsx");
    await download.saveAs(file);

    const book = readWorkbook(file);
    expect(book.sheets).toEqual(["客户汇总", "联系方式"]);
    const summary = book["客户汇总"];
    expect(summary.header.slice(0, 8)).toEqual([
      "客户编号", "公司名称", "国家/地区", "联系人", "当前阶段", "客户价值", "成交概率", "预估采购金额",
    ]);
    expect(summary.header).toHaveLength(19);
    expect(summary.rows.map((row: unknown[]) => row[1])).toEqual([`${stem} A`, `${stem} B`, `${stem} C`].reverse());
    expect(summary.rows[0][6]).toBeNull(); // no probability: an empty cell, not 0
    expect(summary.formats[6]).toBe('0"%"');
    expect(summary).toMatchObject({ freeze: "A2", filter: "A1:S1", bold: true, color: "FFFFFFFF", fill: "FF173A3A", height: 24 });
    const contacts = book["联系方式"];
    expect(contacts.header).toHaveLength(13);
    expect(contacts.rows).toHaveLength(3);
    expect(contacts.rows[0][5]).toBe("buyer@example.com");
    expect(contacts).toMatchObject({ freeze: "A2", filter: "A1:M1" });
  });

  test("a refused save keeps the form, its input and the list as they were", async ({ page, served }) => {
    await start(page, served);
    const company = uniqueCompany("Refused Save");
    await createCustomer(page, { 公司名称: company });
    await page.route(`${served.origin}/api/SaveCustomerWorkflowRecord`, (route) =>
      route.fulfill({ status: 422, contentType: "application/json", body: '{"error":"save customer: database is locked"}' }),
    );
    await page.getByRole("button", { name: "编辑业务状态" }).click();
    const status = dialog(page, "编辑业务状态");
    await status.getByLabel("预估采购金额").fill("9900");
    await status.getByRole("button", { name: "保存业务状态" }).click();
    await expect(status.getByRole("alert")).toHaveText("业务状态保存失败，请重试");
    await expect(status.getByLabel("预估采购金额")).toHaveValue("9900");
    await expect(status.getByRole("button", { name: "保存业务状态" })).toBeEnabled();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("region", { name: "客户商业指标" })).not.toContainText("9,900");
  });

  test("a customer saved while the book is still being read stays in the list", async ({ page, served }) => {
    await page.goto(served.url);
    await expectShellReady(page, "塔文盒子");
    // The home page has read its customers; the book's own read is the slow one.
    await expect(page.getByText("正在读取本机客户数据")).toHaveCount(0);
    const slow = await slowCalls(page, served.origin, "ListCustomers", { delayMs: 2500 });
    await rail(page).getByRole("button", { name: "客户记录", exact: true }).click();
    await expect(customerTable(page).getByText("正在读取本地客户数据")).toBeVisible();
    const company = uniqueCompany("Early Bird");
    await createCustomer(page, { 公司名称: company });
    // The race is on: the read sent on opening has not been answered yet.
    expect(slow.heldBack()).toBe(true);
    await slow.answered(1);
    await expect(page.getByRole("heading", { level: 1, name: company })).toBeVisible();
    await backToList(page);
    await expect(customerRow(page, company)).toBeVisible();
    await expect(customerRow(page, "Atlas Home GmbH")).toBeVisible();
  });

  test("shows the demo customers when the customer book cannot be read", async ({ page, served }) => {
    await page.route(`${served.origin}/api/ListCustomers`, (route) =>
      route.fulfill({ status: 422, contentType: "application/json", body: '{"error":"open customer database: disk I/O error"}' }),
    );
    await start(page, served);
    await expect(customerTable(page).getByRole("link")).toHaveCount(14);
    await expect(customerRow(page, "Atlas Home GmbH")).toBeVisible();
    await expect(page.getByRole("region", { name: "客户机会概览" })).toContainText("14");
  });
});

const recognised = {
  fields: {
    company: "Solana Outdoor SA",
    country: "智利",
    contactName: "Camila Rojas",
    email: "camila@solana-outdoor.example",
    coreProduct: "户外折叠椅",
    estimatedQuantity: "800 件",
    tradeTerm: "CIF San Antonio",
    stage: "已报价",
    dealProbability: null,
    estimatedPurchaseAmount: 12000,
    currency: "USD",
    concerns: [{ label: "价格", status: "待回应" }],
  },
  communication: { occurredAt: "", channel: "WhatsApp", title: "询价折叠椅", summary: "客户询价 800 把折叠椅，CIF San Antonio" },
  analysis: { title: "初次询盘", summary: "需求明确，价格敏感", dealProbability: 60 },
  warnings: [],
};

test.describe("AI intake in serve mode", () => {
  test("creates a customer from a recognised chat", async ({ page }) => {
    const chat = await fakeChat(JSON.stringify(recognised));
    const host = await startServedHost({ DEEPSEEK_ENDPOINT: chat.url, DEEPSEEK_API_KEY: "test-key" });
    try {
      await start(page, host);
      await page.getByRole("button", { name: "AI 智能录入" }).click();
      const intake = dialog(page, "AI 智能录入客户");
      const analyse = intake.getByRole("button", { name: "开始分析" });
      await expect(analyse).toBeDisabled();
      await intake.getByLabel("粘贴客户原始内容").fill("Hi, this is Camila from Solana Outdoor. We need 800 folding chairs CIF San Antonio.");
      await analyse.click();
      await expect(intake.getByText("分析完成")).toBeVisible();
      await expect(intake).toContainText("Solana Outdoor SA");
      await expect(intake).toContainText("USD 12,000");
      await expect(intake).toContainText("60%");
      await expect(intake).toContainText("价格：待回应");
      await shot(page, "intake-review");
      await intake.getByRole("button", { name: "保存到客户记录" }).click();
      await expect(intake).toHaveCount(0);
      await expect(page.getByRole("heading", { level: 1, name: "Solana Outdoor SA" })).toBeVisible();
      await expect(page.getByRole("region", { name: "客户商业指标" })).toContainText("60%");
      await page.getByRole("tab", { name: "AI分析历史" }).click();
      await expect(page.getByRole("tabpanel")).toContainText("初次询盘");
      expect(chat.bodies).toHaveLength(1);
    } finally {
      await host.stop();
      host.removeData();
      chat.server.close();
    }
  });

  test("an analysis answered after the text was changed is not offered for saving", async ({ page }) => {
    const chat = await fakeChat(JSON.stringify(recognised));
    const host = await startServedHost({ DEEPSEEK_ENDPOINT: chat.url, DEEPSEEK_API_KEY: "test-key" });
    try {
      const slow = await slowCalls(page, host.origin, "RecognizeCustomer", { delayMs: 1500 });
      await start(page, host);
      await page.getByRole("button", { name: "AI 智能录入" }).click();
      const intake = dialog(page, "AI 智能录入客户");
      const text = intake.getByLabel("粘贴客户原始内容");
      await text.fill("Camila from Solana Outdoor, 800 folding chairs");
      await intake.getByRole("button", { name: "开始分析" }).click();
      await text.fill("Camila from Solana Outdoor, 800 folding chairs and 200 side tables");
      await slow.answered(1);
      const analyse = intake.getByRole("button", { name: "开始分析" });
      await expect(analyse).toBeEnabled();
      await expect(intake.getByText("分析完成")).toHaveCount(0);
      await analyse.click();
      await expect(intake.getByText("分析完成")).toBeVisible();
      expect(slow.reached.map((args) => args[1])).toEqual([
        "Camila from Solana Outdoor, 800 folding chairs",
        "Camila from Solana Outdoor, 800 folding chairs and 200 side tables",
      ]);
    } finally {
      await host.stop();
      host.removeData();
      chat.server.close();
    }
  });

  test("shows the host's message for an answer that is no customer data", async ({ page }) => {
    const chat = await fakeChat("抱歉，我无法处理这段内容。");
    const host = await startServedHost({ DEEPSEEK_ENDPOINT: chat.url, DEEPSEEK_API_KEY: "test-key" });
    try {
      await start(page, host);
      await page.getByRole("button", { name: "AI 智能录入" }).click();
      const intake = dialog(page, "AI 智能录入客户");
      await intake.getByLabel("粘贴客户原始内容").fill("Need 800 chairs");
      await intake.getByRole("button", { name: "开始分析" }).click();
      await expect(intake.getByRole("alert")).toContainText("DeepSeek");
      await expect(intake.getByLabel("粘贴客户原始内容")).toHaveValue("Need 800 chairs");
      await expect(intake.getByRole("button", { name: "开始分析" })).toBeEnabled();
    } finally {
      await host.stop();
      host.removeData();
      chat.server.close();
    }
  });

  test("shows the host's message when no AI key is set, keeping the text", async ({ page, served }) => {
    await start(page, served);
    await page.getByRole("button", { name: "AI 智能录入" }).click();
    const intake = dialog(page, "AI 智能录入客户");
    const pasted = "x".repeat(200_000);
    await intake.getByLabel("粘贴客户原始内容").fill(pasted);
    await intake.getByRole("button", { name: "开始分析" }).click();
    await expect(intake.getByRole("alert")).toHaveText(/未配置 DeepSeek Key/);
    await expect(intake.getByLabel("粘贴客户原始内容")).toHaveValue(pasted);
  });
});
