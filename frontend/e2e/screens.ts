// Locators and steps shared by the browser-mode and serve-mode tests, by role and label.
import type { Page } from "@playwright/test";
import { expect } from "./fixtures";

export const RAIL_BUTTONS = ["主页", "订单单据", "客户记录", "产品管理", "计算工具", "备忘录", "设置"];
export const THEME_KEY_PREFIX = "tarnwick-box:theme:";
export const FONT_SCALE_KEY = "tarnwick-box:font-scale";

export function rail(page: Page) {
  return page.getByRole("navigation", { name: "主要工具" });
}

export function themeOption(page: Page, label: string) {
  return page.getByRole("radio", { name: `${label}主题` });
}

export async function openSettings(page: Page): Promise<void> {
  await rail(page).getByRole("button", { name: "设置", exact: true }).click();
  await expect(page.getByRole("heading", { name: "桌面设置" })).toBeVisible();
}

export async function expectShellReady(page: Page, brandName: string): Promise<void> {
  await expect(page.locator("#brand-name")).toHaveText(brandName);
  await expect(rail(page)).toBeVisible();
}

export function storedValue(page: Page, key: string): Promise<string | null> {
  return page.evaluate((name) => window.localStorage.getItem(name), key);
}

// The page's own root attribute shows which palette is applied, not just which is chosen.
export async function expectThemeApplied(page: Page, themeId: string): Promise<void> {
  await expect(page.locator("html")).toHaveAttribute("data-theme", themeId);
}
