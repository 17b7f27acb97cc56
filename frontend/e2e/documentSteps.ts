// Document windows opened by their address, and the host's document records read through the
// served binding, for the document tests.
import path from "node:path";
import type { Locator, Page } from "@playwright/test";

import { ARTIFACTS_DIR, expect, type ServedHost } from "./fixtures";

export interface StoredDocument {
  id: string;
  version: number;
  toolId: string;
  documentNumber: string;
  customerName: string;
  amount: number;
  status: string;
  sourceDocumentId?: string;
  relationType?: string;
  payload: string;
  updatedAt: string;
}

// The address a document window is opened at: its parameters in the query, the token kept.
export function documentAddress(served: ServedHost, params: Record<string, string>): string {
  const url = new URL(served.url);
  for (const [name, value] of Object.entries(params)) url.searchParams.set(name, value);
  return url.toString();
}

export async function openDocumentWindow(page: Page, served: ServedHost, params: Record<string, string>) {
  await page.goto(documentAddress(served, params));
  await expect(page.getByRole("tablist", { name: "单据编辑章节" })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText("正在读取单据记录…")).toHaveCount(0, { timeout: 20_000 });
}

export function hostCall<T>(page: Page, operation: string, ...args: unknown[]): Promise<T> {
  return page.evaluate(
    ([name, values]) => (window.tarnwickHost![name as string]!(...(values as unknown[])) as Promise<unknown>),
    [operation, args] as const,
  ) as Promise<T>;
}

export function section(page: Page, title: string) {
  return page.getByRole("tab", { name: title, exact: true }).click();
}

export function statusMessage(page: Page) {
  return page.getByRole("toolbar", { name: "单据操作" }).getByRole("status");
}

export function saveState(page: Page) {
  return page.locator(".doc-titlebar").getByRole("status");
}

// The element shows all of its text: none of it cut off or hidden behind an ellipsis.
export async function expectWhole(element: Locator) {
  const size = await element.evaluate((e) => [e.scrollWidth, e.clientWidth, e.scrollHeight, e.clientHeight]);
  expect(size[0], "text wider than its box").toBeLessThanOrEqual(size[1]);
  expect(size[2], "text taller than its box").toBeLessThanOrEqual(size[3]);
}

export const CONFLICT = "document was updated in another window; reopen it before saving";

// Saves a draft from a copy that another window (or seat) has overtaken since it was opened:
// refused with the conflict, the field still holding `value`, unsaved, and saving still open.
export async function expectStaleSaveRefused(page: Page, label: string, value: string) {
  await page.getByRole("button", { name: "保存草稿" }).click();
  await expect(statusMessage(page)).toHaveText(CONFLICT);
  await expectWhole(statusMessage(page));
  await expect(page.getByLabel(label)).toHaveValue(value);
  await expect(saveState(page)).toHaveText("有未保存修改");
  await expect(page.getByRole("button", { name: "保存草稿" })).toBeEnabled();
}

// Fills the parts of a quotation the check before export asks for.
export async function fillQuotation(page: Page, buyer: string) {
  await section(page, "交易双方");
  await page.getByLabel("卖方公司名称 / Seller Company Name").fill("Tarnwick Export Co.");
  await page.getByLabel("买方公司名称 / Buyer Company Name").fill(buyer);
  await section(page, "产品明细");
  await page.getByLabel("英文品名 / English Name 1").fill("Ceramic mug");
  await page.getByLabel("数量 / Qty 1").fill("3");
  await page.getByLabel("单价 / Price 1").fill("0.335");
  await page.getByRole("button", { name: "添加产品 / Add Item" }).click();
  await page.getByLabel("中文品名 / Chinese Name 2").fill("玻璃杯");
  await page.getByLabel("数量 / Qty 2").fill("10");
  await page.getByLabel("单价 / Price 2").fill("2.5");
  await page.getByLabel("运费 / Freight").fill("12");
  await section(page, "贸易与交付");
  await page.getByLabel("指定地点 / Named Place").fill("Ningbo");
}

// Starts an export and returns the download, answering the warning dialog if it comes; the
// file is kept under test-artifacts/documents as "e2e-" and its name.
export async function exportAs(page: Page, button: "导出 PDF" | "导出 Excel") {
  const download = page.waitForEvent("download");
  await page.getByRole("button", { name: button }).click();
  const warning = page.getByRole("dialog", { name: "导出前提醒" });
  if (await warning.isVisible().catch(() => false)) await warning.getByRole("button", { name: "仍然导出" }).click();
  const file = await download;
  const target = path.join(ARTIFACTS_DIR, "documents", `e2e-${file.suggestedFilename()}`);
  await file.saveAs(target);
  return { name: file.suggestedFilename(), target };
}
