// Screenshots of a page in the default theme and in a light one, for looking at by eye.
import type { Page } from "@playwright/test";
import path from "node:path";

import { ARTIFACTS_DIR, expect } from "./fixtures";
import { expectThemeApplied, THEME_KEY_PREFIX } from "./screens";

export const SHOT_THEMES = ["graphite-green", "bright-blue"] as const;

export async function tenantCode(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const brand = (await window.tarnwickHost!.GetBrandConfig!()) as { tenantCode: string };
    return brand.tenantCode;
  });
}

// Stores the theme and reloads, so the page opens in it as a user would see it.
export async function useTheme(page: Page, themeId: string): Promise<void> {
  const key = THEME_KEY_PREFIX + (await tenantCode(page));
  await page.evaluate(([name, value]) => window.localStorage.setItem(name, value), [key, themeId]);
  await page.reload();
  await expectThemeApplied(page, themeId);
}

export async function shot(page: Page, name: string, themeId: string): Promise<void> {
  await expect(page.locator(".app-root")).toBeVisible();
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, `${name}-${themeId}.png`) });
}
