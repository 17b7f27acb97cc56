// The built pages in a plain browser: no host object, so every host call takes the bridge's
// browser fallback unless a test installs a host object of its own before the page loads.
import { mkdirSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";

import { createCustomer, customerRow, customerTable, openCustomerBook } from "./customerSteps";
import { ARTIFACTS_DIR, expect, test } from "./fixtures";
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

const BRAND = "塔文盒子";
const THEME_KEY = `${THEME_KEY_PREFIX}tarnwick`;

// A host object with only the given answers, by operation name; `GetBrandConfig` is always
// there because a host without it is a broken build. Runs in the page: it sees only its argument.
interface HostPlan {
  resolves?: Record<string, unknown>;
  rejects?: Record<string, string>;
}

async function installHost(page: Page, plan: HostPlan): Promise<void> {
  await page.addInitScript((p: HostPlan) => {
    const host: Record<string, (...args: unknown[]) => Promise<unknown>> = {
      GetBrandConfig: async () => ({
        tenantCode: "tarnwick",
        nameZh: "塔文盒子",
        nameEn: "TARNWICK BOX",
        shortMark: "TB",
        logoUrl: "",
        themeId: "graphite-green",
        showCooperation: true,
        updateChannel: "stable",
      }),
    };
    for (const [name, value] of Object.entries(p.resolves ?? {})) host[name] = async () => value;
    for (const [name, message] of Object.entries(p.rejects ?? {})) {
      host[name] = async () => {
        throw new Error(message);
      };
    }
    Object.defineProperty(window, "tarnwickHost", { value: host });
  }, plan);
}

async function start(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await expectShellReady(page, BRAND);
}

test.describe("browser mode", () => {
  test("starts with the brand in the title bar and the tool rail", async ({ page, previewUrl }) => {
    await start(page, previewUrl);
    await expect(page.getByRole("group", { name: "窗口控制" })).toBeVisible();
    const buttons = rail(page).getByRole("button");
    await expect(buttons).toHaveCount(RAIL_BUTTONS.length);
    for (const label of RAIL_BUTTONS) {
      await expect(rail(page).getByRole("button", { name: label, exact: true })).toBeVisible();
    }
    await expect(rail(page).getByRole("button", { name: "主页", exact: true })).toHaveAttribute(
      "aria-current",
      "page",
    );
  });

  test("keeps the chosen theme across a reload", async ({ page, previewUrl }) => {
    await start(page, previewUrl);
    await openSettings(page);
    await expect(themeOption(page, "石墨绿")).toHaveAttribute("aria-checked", "true");
    await themeOption(page, "黑金").click();
    await expect(themeOption(page, "黑金")).toHaveAttribute("aria-checked", "true");
    await expect(themeOption(page, "石墨绿")).toHaveAttribute("aria-checked", "false");
    await expectThemeApplied(page, "black-gold");
    expect(await storedValue(page, THEME_KEY)).toBe("black-gold");

    await page.reload();
    await expectShellReady(page, BRAND);
    await expectThemeApplied(page, "black-gold");
    await openSettings(page);
    await expect(themeOption(page, "黑金")).toHaveAttribute("aria-checked", "true");
  });

  test("keeps the font size across a reload", async ({ page, previewUrl }) => {
    await start(page, previewUrl);
    await openSettings(page);
    const sizes = page.getByRole("group", { name: "界面字体大小" });
    await expect(sizes.getByRole("button", { name: "标准 100%" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    await sizes.getByRole("button", { name: "放大 115%" }).click();
    await expect(sizes.getByRole("button", { name: "放大 115%" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    expect(await storedValue(page, FONT_SCALE_KEY)).toBe("115");

    await page.reload();
    await expectShellReady(page, BRAND);
    await openSettings(page);
    await expect(sizes.getByRole("button", { name: "放大 115%" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    await page.getByRole("button", { name: "恢复默认字体大小" }).click();
    await expect(sizes.getByRole("button", { name: "标准 100%" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    expect(await storedValue(page, FONT_SCALE_KEY)).toBe("100");
  });

  test("collapses to the capsule and opens again", async ({ page, previewUrl }) => {
    await start(page, previewUrl);
    await page.getByRole("button", { name: "收起", exact: true }).click();
    const capsule = page.getByRole("button", { name: `打开${BRAND}` });
    await expect(capsule).toBeVisible();
    await expect(rail(page)).toHaveCount(0);

    // The capsule floats for ever, so it never counts as "stable" for an ordinary click.
    await capsule.click({ force: true });
    await expect(rail(page)).toBeVisible();
    await expect(capsule).toHaveCount(0);

    await page.keyboard.press("Escape");
    await expect(capsule).toBeVisible();
  });

  test("shows the host's text when an update check fails", async ({ page, previewUrl }) => {
    await installHost(page, { rejects: { CheckForUpdates: "更新服务器维护中" } });
    await start(page, previewUrl);
    await openSettings(page);
    await page.getByRole("button", { name: "检查更新" }).click();
    await expect(page.getByRole("status").filter({ hasText: "检查更新失败" })).toHaveText(
      "检查更新失败：更新服务器维护中",
    );
  });

  for (const failing of [
    { operation: "SetAlwaysOnTop", button: "置顶", toast: "置顶设置暂时无法更新" },
    { operation: "SetWindowMode", button: "收起", toast: "窗口尺寸切换失败，请重试" },
  ]) {
    test(`keeps the window as it was when ${failing.operation} fails`, async ({
      page,
      previewUrl,
    }) => {
      await installHost(page, { rejects: { [failing.operation]: "窗口服务不可用" } });
      await start(page, previewUrl);
      await page.getByRole("button", { name: failing.button, exact: true }).click();
      await expect(page.getByRole("status").filter({ hasText: failing.toast })).toBeVisible();
      await expect(rail(page)).toBeVisible();
      await expect(page.getByRole("button", { name: "置顶", exact: true })).toHaveAttribute(
        "aria-pressed",
        "false",
      );
    });
  }

  test("offers an update the host reports and shows a failed download", async ({
    page,
    previewUrl,
  }) => {
    await installHost(page, {
      resolves: {
        CheckForUpdates: {
          currentVersion: "0.3.7",
          latestVersion: "0.4.0",
          available: true,
          mandatory: false,
          publishedAt: "2026-12-01T08:00:00Z",
          downloadSize: 3 * 1024 * 1024,
          releaseNotes: ["报价单支持多币种"],
        },
      },
      rejects: { DownloadUpdate: "更新包签名无效" },
    });
    await start(page, previewUrl);
    const dialog = page.getByRole("dialog", { name: "发现新版本 0.4.0" });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByText("报价单支持多币种")).toBeVisible();
    await expect(dialog.getByText("当前 0.3.7")).toBeVisible();

    await dialog.getByRole("button", { name: "立即更新" }).click();
    await expect(dialog.getByRole("alert")).toHaveText("更新包签名无效");

    await dialog.getByRole("button", { name: "稍后更新" }).click();
    await expect(dialog).toHaveCount(0);
    await expect(rail(page)).toBeVisible();
  });

  test("keeps a customer made by hand in the page's storage", async ({ page, previewUrl }) => {
    await start(page, previewUrl);
    await openCustomerBook(page);
    await expect(customerTable(page).getByRole("link")).toHaveCount(14);
    await createCustomer(page, { 公司名称: "Browser Mode Trading" });
    await page.reload();
    await openCustomerBook(page);
    await expect(customerRow(page, "Browser Mode Trading")).toBeVisible();
    await expect(customerTable(page).getByRole("link")).toHaveCount(15);
  });

  for (const theme of [
    { id: "bright-blue", label: "亮白蓝" },
    { id: "black-gold", label: "黑金" },
  ]) {
    test(`screenshots of the main screens in ${theme.id}`, async ({ page, previewUrl }) => {
      await page.addInitScript(
        ([key, value]) => window.localStorage.setItem(key, value),
        [THEME_KEY, theme.id],
      );
      await start(page, previewUrl);
      await expectThemeApplied(page, theme.id);
      mkdirSync(ARTIFACTS_DIR, { recursive: true });
      const shot = (name: string) =>
        page.screenshot({ path: path.join(ARTIFACTS_DIR, `${name}-${theme.id}.png`) });
      await page.evaluate(() => document.fonts.ready.then(() => undefined));
      await shot("home");
      await openCustomerBook(page);
      await shot("customers");
      await openSettings(page);
      await expect(themeOption(page, theme.label)).toHaveAttribute("aria-checked", "true");
      await shot("settings");
      await page.getByRole("button", { name: "收起", exact: true }).click();
      await expect(page.getByRole("button", { name: `打开${BRAND}` })).toBeVisible();
      await shot("capsule");
    });
  }
});
