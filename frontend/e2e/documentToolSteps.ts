// Steps for the document tools page and its history, and records written straight to the
// host over its serve-mode HTTP operations (from the test, not a page), as another window of
// the program would.
import type { Locator, Page } from "@playwright/test";

import {
  buildDocumentRecord,
  newDocumentPayload,
  type DocumentStatus,
  type DocumentToolId,
} from "../src/documents";
import type { DocumentRecord } from "../src/documents/api/types";
import { statusMessage } from "./documentSteps";
import { expect, type ServedHost } from "./fixtures";
import { rail } from "./screens";

export async function callHost<T>(host: ServedHost, operation: string, args: unknown[]): Promise<T> {
  const token = new URL(host.url).hash.replace(/^#token=/, "");
  const response = await fetch(`${host.origin}/api/${operation}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${operation} answered ${response.status}: ${text}`);
  return JSON.parse(text) as T;
}

export interface StoredDocument {
  toolId?: DocumentToolId;
  number: string;
  buyer?: string;
  status?: DocumentStatus;
}

export function storeDocument(host: ServedHost, doc: StoredDocument): Promise<DocumentRecord> {
  const payload = newDocumentPayload(doc.toolId ?? "quotation");
  payload.documentNumber = doc.number;
  payload.buyer.company = doc.buyer ?? "";
  const record = buildDocumentRecord(payload, 100, null, doc.status);
  return callHost<DocumentRecord>(host, "SaveDocument", [record]);
}

// Stored one after the other, so the last one is the most recently updated.
export async function storeDocuments(host: ServedHost, numbers: string[]): Promise<DocumentRecord[]> {
  const stored: DocumentRecord[] = [];
  for (const number of numbers) stored.push(await storeDocument(host, { number }));
  return stored;
}

export function historyPanel(page: Page): Locator {
  return page.getByRole("region", { name: "单据生成记录" });
}

export function pageFigure(page: Page): Locator {
  return historyPanel(page).locator(".history-pager span");
}

// The numbers of the history's rows, top to bottom, as their open buttons name them.
export async function historyKeys(page: Page): Promise<string[]> {
  const labels = await historyPanel(page)
    .getByRole("button", { name: /^打开 / })
    .evaluateAll((buttons) => buttons.map((b) => b.getAttribute("aria-label") ?? ""));
  return labels.map((label) => label.replace(/^打开 /, ""));
}

export async function openDocumentTools(page: Page, host: ServedHost): Promise<void> {
  await page.goto(host.url);
  await rail(page).getByRole("button", { name: "订单单据", exact: true }).click();
  await expect(page.getByRole("heading", { name: "订单单据", level: 1 })).toBeVisible();
  await expect(historyPanel(page).getByText("正在加载...")).toHaveCount(0);
}

// The page a click opens as a new browser window, once it has loaded.
export async function popupOf(page: Page, click: () => Promise<void>): Promise<Page> {
  const opened = page.waitForEvent("popup");
  await click();
  const popup = await opened;
  await popup.waitForLoadState();
  return popup;
}

export function launchQuery(popup: Page): Record<string, string> {
  return Object.fromEntries(new URL(popup.url()).searchParams);
}

// A document window, not the main shell, for the tool with this title.
export async function expectDocumentWindow(popup: Page, toolTitle: string): Promise<void> {
  await expect(popup.getByRole("heading", { name: toolTitle, level: 1 })).toBeVisible();
  await expect(rail(popup)).toHaveCount(0);
}

export function documentNumberField(editor: Page): Locator {
  return editor.getByRole("textbox", { name: "单据编号 / Document No." });
}

// Saves the editor's document as a draft ("保存草稿") or final version ("定稿") and waits
// for the editor to report the stored version, such as "已定稿 · V1".
export async function saveFromEditor(
  editor: Page,
  command: "保存草稿" | "定稿",
  reported: string,
): Promise<void> {
  await editor
    .getByRole("toolbar", { name: "单据操作" })
    .getByRole("button", { name: command, exact: true })
    .click();
  await expect(statusMessage(editor)).toHaveText(reported);
}

export function historyRow(page: Page, key: string): Locator {
  return historyPanel(page).getByRole("button", { name: `打开 ${key}`, exact: true });
}
