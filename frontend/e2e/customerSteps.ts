// Steps in the customer workspace, by role and label, shared by the customer tests.
import type { Locator, Page } from "@playwright/test";

import { expect } from "./fixtures";
import { rail } from "./screens";

let serial = 0;

// A company name no other test uses, on any run against the same host.
export function uniqueCompany(stem: string): string {
  serial += 1;
  return `${stem} ${Date.now().toString(36)}${serial}`;
}

export function customerTable(page: Page): Locator {
  return page.getByRole("table", { name: "客户机会列表" });
}

export function customerRow(page: Page, name: string): Locator {
  return customerTable(page)
    .getByRole("row")
    .filter({ has: page.getByRole("link", { name, exact: true }) });
}

export function dialog(page: Page, name: string): Locator {
  return page.getByRole("dialog", { name });
}

export function notice(page: Page, text: string): Locator {
  return page.locator(".workspace-notice[role=status]").filter({ hasText: text });
}

export async function openCustomerBook(page: Page): Promise<void> {
  await rail(page).getByRole("button", { name: "客户记录", exact: true }).click();
  await expect(page.getByRole("heading", { name: "客户记录", level: 1 })).toBeVisible();
  await expect(customerTable(page).getByText("正在读取本地客户数据")).toHaveCount(0);
}

export async function search(page: Page, text: string): Promise<void> {
  await page.getByRole("searchbox", { name: "搜索客户" }).fill(text);
}

// Fills the new-customer form and saves it; the customer's detail view is then open.
export async function createCustomer(page: Page, fields: Record<string, string>): Promise<void> {
  await page.getByRole("button", { name: "手动新建" }).click();
  const form = dialog(page, "手动新建客户");
  await expect(form).toBeVisible();
  for (const [label, value] of Object.entries(fields)) {
    await form.getByLabel(label, { exact: true }).fill(value);
  }
  await form.getByRole("button", { name: "保存联系方式" }).click();
  await expect(form).toHaveCount(0);
  await expect(page.getByRole("heading", { level: 1, name: fields["公司名称"] })).toBeVisible();
}

export async function backToList(page: Page): Promise<void> {
  await page.getByRole("button", { name: "返回客户列表" }).click();
  await expect(customerTable(page)).toBeVisible();
}

export async function rowMenu(page: Page, name: string): Promise<Locator> {
  await customerRow(page, name).getByRole("cell").nth(4).click({ button: "right" });
  const menu = page.getByRole("menu", { name: `${name} 客户快捷操作` });
  await expect(menu).toBeVisible();
  return menu;
}
