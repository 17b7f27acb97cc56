// The document tools page against the real host in serve mode: records written through the
// host appear in the history, and every window it opens is a new browser page showing a
// document window. Each test has a host of its own, so the history holds only its records.
import { mkdirSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";

import {
  callHost,
  documentNumberField,
  expectDocumentWindow,
  historyKeys,
  historyPanel,
  historyRow,
  launchQuery,
  openDocumentTools,
  pageFigure,
  popupOf,
  saveFromEditor,
  storeDocument,
  storeDocuments,
} from "./documentToolSteps";
import type { DocumentRecord } from "../src/documents/api/types";
import { ARTIFACTS_DIR, expect, startServedHost, test as base, type RunningHost } from "./fixtures";

const test = base.extend<{ host: RunningHost }>({
  host: async ({}, use) => {
    const host = await startServedHost();
    try {
      await use(host);
    } finally {
      await host.stop();
      host.removeData();
    }
  },
});

function shot(page: Page, name: string) {
  mkdirSync(ARTIFACTS_DIR, { recursive: true });
  return page.screenshot({ path: path.join(ARTIFACTS_DIR, `documents-${name}.png`) });
}

function numbers(count: number): string[] {
  return Array.from({ length: count }, (_, i) => `QT-E2E-${String(i + 1).padStart(2, "0")}`);
}

// The open-button keys of `count` stored numbers, newest first.
function newestFirst(all: string[]): string[] {
  return [...all].reverse();
}

test.describe("document tools page in serve mode", () => {
  test("lists the host's records newest first, six a page", async ({ page, host }) => {
    const all = numbers(13);
    await storeDocuments(host, all);
    await openDocumentTools(page, host);
    const history = historyPanel(page);
    await expect(pageFigure(page)).toHaveText("1 / 3");
    expect(await historyKeys(page)).toEqual(newestFirst(all).slice(0, 6));
    await expect(history.getByRole("button", { name: "上一页" })).toBeDisabled();
    await shot(page, "tools-page");

    await history.getByRole("button", { name: "下一页" }).click();
    await expect(pageFigure(page)).toHaveText("2 / 3");
    expect(await historyKeys(page)).toEqual(newestFirst(all).slice(6, 12));
    await history.getByRole("button", { name: "下一页" }).click();
    await expect(pageFigure(page)).toHaveText("3 / 3");
    expect(await historyKeys(page)).toEqual([all[0]]);
    await expect(history.getByRole("button", { name: "下一页" })).toBeDisabled();

    // The timed refresh and the refresh button keep the page; focus returns to the first.
    await page.waitForTimeout(3500);
    await expect(pageFigure(page)).toHaveText("3 / 3");
    await history.getByRole("button", { name: "刷新单据记录" }).click();
    await expect(history.getByText("正在加载...")).toBeHidden();
    await expect(pageFigure(page)).toHaveText("3 / 3");
    // A focus that comes while another load is on its way (the 3 s timer's) is skipped, as one
    // load runs at a time: the window is focused again until one is taken.
    await expect(async () => {
      await page.evaluate(() => window.dispatchEvent(new Event("focus")));
      await expect(pageFigure(page)).toHaveText("1 / 3", { timeout: 1000 });
    }).toPass();
  });

  test("shows a record written by another window within one refresh", async ({ page, host }) => {
    await openDocumentTools(page, host);
    await expect(historyPanel(page).getByText("暂时没有生成记录")).toBeVisible();
    await expect(pageFigure(page)).toHaveText("1 / 1");
    await storeDocument(host, { number: "QT-ELSEWHERE-1", buyer: "Fjord Supply AS" });
    const row = historyPanel(page).getByRole("button", { name: "打开 QT-ELSEWHERE-1" });
    await expect(row).toBeVisible({ timeout: 4500 });
    await expect(row).toContainText("Fjord Supply AS");
    await expect(row).toContainText("草稿");
    await expect(row).toContainText("V1");
  });

  test("stops asking the host while the orders tab is shown", async ({ page, host }) => {
    await openDocumentTools(page, host);
    let lists = 0;
    page.on("request", (request) => {
      if (request.url().endsWith("/api/ListDocuments")) lists += 1;
    });
    const tabs = page.getByRole("tablist", { name: "订单页面" });
    await tabs.getByRole("tab", { name: "订单管理" }).click();
    await expect(tabs.getByRole("tab", { name: "订单管理" })).toHaveAttribute("aria-selected", "true");
    await expect(page.getByRole("tabpanel").getByRole("table", { name: "订单管理列表" })).toBeVisible();
    await expect(historyPanel(page)).toHaveCount(0);
    await page.waitForTimeout(3500);
    expect(lists).toBe(0);

    await tabs.getByRole("tab", { name: "订单管理" }).press("ArrowLeft");
    await expect(tabs.getByRole("tab", { name: "单据工具" })).toHaveAttribute("aria-selected", "true");
    await expect(tabs.getByRole("tab", { name: "单据工具" })).toBeFocused();
    await expect(historyPanel(page)).toBeVisible();
    await expect.poll(() => lists).toBeGreaterThan(0);
  });

  test("a tool card opens its tool as a new window", async ({ page, host }) => {
    // New windows and timed refreshes: slow on a loaded machine.
    test.slow();
    await openDocumentTools(page, host);
    const tools = page.getByRole("region", { name: "订单单据功能" });
    await expect(tools.getByRole("button")).toHaveCount(6);
    await expect(tools.getByRole("button", { name: "打开报价单 Quotation" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    const card = tools.getByRole("button", { name: "打开销售合同 Sales Contract" });
    const opened = page.waitForEvent("popup");
    await card.click();
    await expect(page.getByRole("status")).toContainText("销售合同 Sales Contract 已在独立窗口打开");
    await expect(card).toHaveAttribute("aria-pressed", "true");
    await expect(tools.getByRole("button", { name: "打开报价单 Quotation" })).toHaveAttribute(
      "aria-pressed",
      "false",
    );
    const popup = await opened;
    await popup.waitForLoadState();
    expect(launchQuery(popup)).toEqual({ documentTool: "sales-contract" });
    await expectDocumentWindow(popup, "销售合同 Sales Contract");
  });

  test("opens, duplicates and converts a stored quotation", async ({ page, host }) => {
    // New windows and timed refreshes: slow on a loaded machine.
    test.slow();
    const quotation = await storeDocument(host, {
      number: "QT-HIST-7",
      buyer: "Lindqvist Marine AB",
      status: "已定稿",
    });
    await openDocumentTools(page, host);
    const history = historyPanel(page);

    const opened = await popupOf(page, () =>
      history.getByRole("button", { name: "打开 QT-HIST-7" }).click(),
    );
    expect(launchQuery(opened)).toEqual({ documentTool: "quotation", documentRecord: quotation.id });
    await expectDocumentWindow(opened, "报价单 Quotation");

    const copy = await popupOf(page, () =>
      history.getByRole("button", { name: "复制为新单据 QT-HIST-7" }).click(),
    );
    expect(launchQuery(copy)).toEqual({
      documentTool: "quotation",
      documentSource: quotation.id,
      documentRelation: "duplicate",
    });
    await expectDocumentWindow(copy, "报价单 Quotation");

    const menu = history.getByRole("combobox", { name: "转换 QT-HIST-7" });
    await expect(menu.getByRole("option")).toHaveText(["转为", "形式发票", "销售合同"]);
    const converted = await popupOf(page, () => menu.selectOption({ label: "形式发票" }).then());
    expect(launchQuery(converted)).toEqual({
      documentTool: "proforma-invoice",
      documentSource: quotation.id,
      documentRelation: "conversion",
    });
    await expectDocumentWindow(converted, "形式发票 Proforma Invoice");
    await expect(menu).toHaveValue("");
  });

  test("shows the host's message when the history or a window cannot be loaded", async ({
    page,
    host,
  }) => {
    // New windows and timed refreshes: slow on a loaded machine.
    test.slow();
    await storeDocument(host, { number: "QT-GONE-1" });
    await openDocumentTools(page, host);
    const history = historyPanel(page);
    const row = history.getByRole("button", { name: "打开 QT-GONE-1" });
    await expect(row).toBeVisible();

    await page.route(`${host.origin}/api/GetDocument`, (route) =>
      route.fulfill({
        status: 422,
        contentType: "application/json",
        body: JSON.stringify({ error: "document record not found" }),
      }),
    );
    await row.click();
    await expect(history.getByRole("alert")).toHaveText("document record not found");

    let failing = true;
    await page.route(`${host.origin}/api/ListDocuments`, (route) =>
      failing
        ? route.fulfill({
            status: 422,
            contentType: "application/json",
            body: JSON.stringify({ error: "list documents: disk I/O error" }),
          })
        : route.continue(),
    );
    await history.getByRole("button", { name: "刷新单据记录" }).click();
    await expect(history.getByRole("alert")).toHaveText("list documents: disk I/O error");
    await expect(row).toBeVisible();
    failing = false;
    // The next timed load clears the message.
    await expect(history.getByRole("alert")).toHaveCount(0, { timeout: 4500 });
  });

  test("a quotation made in its window shows in the history as draft, final and revision", async ({
    page,
    host,
  }) => {
    // New windows and timed refreshes: slow on a loaded machine.
    test.slow();
    await openDocumentTools(page, host);
    const tools = page.getByRole("region", { name: "订单单据功能" });
    const editor = await popupOf(page, () =>
      tools.getByRole("button", { name: "打开报价单 Quotation" }).click(),
    );
    await expectDocumentWindow(editor, "报价单 Quotation");
    await documentNumberField(editor).fill("QT-FLOW-1");
    await saveFromEditor(editor, "保存草稿", "草稿已保存 · V1");
    const row = historyRow(page, "QT-FLOW-1");
    await expect(row).toContainText("草稿", { timeout: 4500 });
    await expect(row).toContainText("V1");

    await saveFromEditor(editor, "定稿", "已定稿 · V1");
    await expect(row).toContainText("已定稿", { timeout: 4500 });
    await expect(row).toContainText("V1");

    // A change after the final version opens the next one.
    await editor.getByRole("textbox", { name: "关联编号 / Reference" }).fill("PO-88");
    await saveFromEditor(editor, "保存草稿", "草稿已保存 · V2");
    await expect(row).toContainText("V2", { timeout: 4500 });
    await expect(row).toContainText("草稿");
    await expect(historyPanel(page).getByRole("button", { name: /^打开 / })).toHaveCount(1);
    await shot(page, "history-after-revision");
  });

  test("a proforma invoice converted from a quotation keeps where it came from", async ({
    page,
    host,
  }) => {
    // New windows and timed refreshes: slow on a loaded machine.
    test.slow();
    const quotation = await storeDocument(host, {
      number: "QT-SRC-3",
      buyer: "Lindqvist Marine AB",
      status: "已定稿",
    });
    await openDocumentTools(page, host);
    const menu = historyPanel(page).getByRole("combobox", { name: "转换 QT-SRC-3" });
    const editor = await popupOf(page, () => menu.selectOption({ label: "形式发票" }).then());
    await expectDocumentWindow(editor, "形式发票 Proforma Invoice");
    await expect(documentNumberField(editor)).toHaveValue(/^PI-\d{8}-001$/);
    const number = await documentNumberField(editor).inputValue();
    await saveFromEditor(editor, "保存草稿", "草稿已保存 · V1");

    const records = await callHost<DocumentRecord[]>(host, "ListDocuments", []);
    const invoice = records.find((r) => r.toolId === "proforma-invoice");
    expect(invoice).toMatchObject({
      documentNumber: number,
      customerName: "Lindqvist Marine AB",
      sourceDocumentId: quotation.id,
      relationType: "conversion",
      status: "草稿",
      version: 1,
    });
    const row = historyRow(page, number);
    await expect(row).toContainText("Lindqvist Marine AB", { timeout: 4500 });
    expect(await historyKeys(page)).toEqual([number, "QT-SRC-3"]);
  });
});
