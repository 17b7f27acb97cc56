// The real host in serve mode: the page reaches it over loopback through the served binding.
// A test that needs a particular host answer replaces that one operation's reply with a route.
import type { Page } from "@playwright/test";

import { expect, test, type ServedHost } from "./fixtures";
import {
  expectShellReady,
  expectThemeApplied,
  FONT_SCALE_KEY,
  openSettings,
  RAIL_BUTTONS,
  rail,
  storedValue,
  THEME_KEY_PREFIX,
  themeOption,
} from "./screens";

interface Brand {
  tenantCode: string;
  nameZh: string;
  themeId: string;
}

const THEME_CHOICES = [
  { id: "black-gold", label: "黑金" },
  { id: "silver-red", label: "银灰红" },
];

// Opens the printed address and returns the brand the host reports.
async function start(page: Page, served: ServedHost): Promise<Brand> {
  await page.goto(served.url);
  const brand = await page.evaluate(
    () => window.tarnwickHost!.GetBrandConfig!() as Promise<Brand>,
  );
  expect(brand.nameZh.length).toBeGreaterThan(0);
  await expectShellReady(page, brand.nameZh);
  return brand;
}

function answer(page: Page, served: ServedHost, operation: string, status: number, body: unknown) {
  return page.route(`${served.origin}/api/${operation}`, (route) =>
    route.fulfill({ status, contentType: "application/json", body: JSON.stringify(body) }),
  );
}

test.describe("serve mode", () => {
  test("starts with the host's brand and the tool rail", async ({ page, served }) => {
    await start(page, served);
    for (const label of RAIL_BUTTONS) {
      await expect(rail(page).getByRole("button", { name: label, exact: true })).toBeVisible();
    }
  });

  test("keeps the chosen theme across a reload", async ({ page, served }) => {
    const brand = await start(page, served);
    const choice = THEME_CHOICES.find((theme) => theme.id !== brand.themeId)!;
    await openSettings(page);
    await themeOption(page, choice.label).click();
    await expect(themeOption(page, choice.label)).toHaveAttribute("aria-checked", "true");
    await expectThemeApplied(page, choice.id);
    expect(await storedValue(page, THEME_KEY_PREFIX + brand.tenantCode)).toBe(choice.id);

    await page.reload();
    await expectShellReady(page, brand.nameZh);
    await expectThemeApplied(page, choice.id);
    await openSettings(page);
    await expect(themeOption(page, choice.label)).toHaveAttribute("aria-checked", "true");
  });

  test("keeps the font size across a reload", async ({ page, served }) => {
    const brand = await start(page, served);
    await openSettings(page);
    const sizes = page.getByRole("group", { name: "界面字体大小" });
    await sizes.getByRole("button", { name: "特大 130%" }).click();
    await expect(sizes.getByRole("button", { name: "特大 130%" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    expect(await storedValue(page, FONT_SCALE_KEY)).toBe("130");

    await page.reload();
    await expectShellReady(page, brand.nameZh);
    await openSettings(page);
    await expect(sizes.getByRole("button", { name: "特大 130%" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
  });

  test("shows the host's error text when an update check fails", async ({ page, served }) => {
    await answer(page, served, "CheckForUpdates", 422, { error: "更新通道暂不可用" });
    await start(page, served);
    await openSettings(page);
    await page.getByRole("button", { name: "检查更新" }).click();
    await expect(page.getByRole("status").filter({ hasText: "检查更新失败" })).toHaveText(
      "检查更新失败：更新通道暂不可用",
    );
  });

  test("offers an update the host reports", async ({ page, served }) => {
    await answer(page, served, "CheckForUpdates", 200, {
      currentVersion: "0.3.7",
      latestVersion: "0.5.1",
      available: true,
      mandatory: true,
      publishedAt: "2026-12-10T08:00:00Z",
      downloadSize: 5 * 1024 * 1024,
      releaseNotes: ["修复单据导出"],
    });
    await start(page, served);
    const dialog = page.getByRole("dialog", { name: "发现新版本 0.5.1" });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByText("必要更新")).toBeVisible();
    await expect(dialog.getByText("修复单据导出")).toBeVisible();
    // A mandatory update cannot be put off.
    await expect(dialog.getByRole("button", { name: "稍后更新" })).toHaveCount(0);
    await expect(dialog.getByRole("button", { name: "立即更新" })).toBeVisible();
  });

  test("a document window address shows the document window, not the main shell", async ({
    page,
    served,
  }) => {
    const address = new URL(served.url);
    address.searchParams.set("documentTool", "packing-list");
    await page.goto(address.toString());
    await expect(page.getByText("装箱单 Packing List").first()).toBeVisible();
    await expect(rail(page)).toHaveCount(0);
    // The served binding offers no launch context: the page takes its own from its address.
    expect(await page.evaluate(() => typeof window.tarnwickHost?.GetLaunchContext)).toBe(
      "undefined",
    );
    expect(await page.evaluate(() => typeof window.tarnwickHost?.ListDocuments)).toBe("function");
  });
});
