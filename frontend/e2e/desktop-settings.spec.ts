// The settings page against the real host in serve mode on Linux: the platform line, the
// log-in start switch backed by a real XDG autostart entry in the host's private config
// folder, and the update notice of a package install.
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";

import { ARTIFACTS_DIR, expect, startServedHost, test, type RunningHost } from "./fixtures";
import { expectShellReady, openSettings } from "./screens";
import { bindWindowOperations, slowCalls } from "./slowHost";

const NAME_ZH = "塔文盒子";

let host: RunningHost;

test.beforeEach(async () => {
  host = await startServedHost();
});

test.afterEach(async () => {
  await host.stop();
  host.removeData();
});

function autostartEntry(): string {
  return path.join(host.root, "config", "autostart", "tarnwick-box.desktop");
}

function launchSwitch(page: Page) {
  return page.getByRole("switch", { name: "开机自动启动" });
}

function launchRow(page: Page) {
  return page.getByRole("listitem").filter({ has: launchSwitch(page) });
}

// The platform line and the switch come from the same host answer: once the line names Linux,
// the switch shows the entry.
async function openSettingsAnswered(page: Page): Promise<void> {
  await openSettings(page);
  await expect(page.getByText("Linux 桌面端", { exact: true })).toBeVisible();
}

async function openSettingsPage(page: Page): Promise<void> {
  await page.goto(host.url);
  await expectShellReady(page, NAME_ZH);
  await openSettingsAnswered(page);
}

test("names Linux and keeps the log-in start as an autostart entry", async ({ page }) => {
  await openSettingsPage(page);
  await expect(page.getByText("Windows 桌面端")).toHaveCount(0);
  await expect(launchRow(page)).toContainText(`登录系统后自动启动${NAME_ZH}`);
  await expect(launchRow(page).getByText("下一阶段")).toHaveCount(0);
  await expect(launchSwitch(page)).not.toBeChecked();

  await launchSwitch(page).click();
  await expect(launchSwitch(page)).toBeChecked();
  await expect(page.getByText("已开启开机自动启动")).toBeVisible();
  const entry = readFileSync(autostartEntry(), "utf8");
  const buildDir = process.env.TARNWICK_BUILD_DIR ?? path.resolve("..", "build");
  expect(entry).toContain(`\nExec=${path.resolve(buildDir, "tarnwick-box")}\n`);
  expect(entry).toContain(`\nName=${NAME_ZH}\n`);
  mkdirSync(ARTIFACTS_DIR, { recursive: true });
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "settings-linux.png") });

  // The switch shows the entry as the desktop has it, not a remembered choice.
  await page.reload();
  await openSettingsAnswered(page);
  await expect(launchSwitch(page)).toBeChecked();
  rmSync(autostartEntry());
  await page.reload();
  await openSettingsAnswered(page);
  await expect(launchSwitch(page)).not.toBeChecked();

  await launchSwitch(page).click();
  await expect(launchSwitch(page)).toBeChecked();
  await launchSwitch(page).click();
  await expect(launchSwitch(page)).not.toBeChecked();
  await expect(page.getByText("已关闭开机自动启动")).toBeVisible();
  expect(existsSync(autostartEntry())).toBe(false);
});

test("a log-in start the host cannot write stays off and says so", async ({ page }) => {
  // A plain file where the autostart folder belongs.
  writeFileSync(path.dirname(autostartEntry()), "");
  await openSettingsPage(page);
  await launchSwitch(page).click();
  await expect(page.getByText("开机自动启动设置暂时无法更新")).toBeVisible();
  await expect(launchSwitch(page)).not.toBeChecked();
});

test("an update of a package install points to the package manager", async ({ page }) => {
  await page.route(`${host.origin}/api/CheckForUpdates`, (route) =>
    route.fulfill({
      status: 200,
      contentType: "application/json",
      body: JSON.stringify({
        currentVersion: "0.3.7",
        latestVersion: "0.4.0",
        available: true,
        mandatory: true,
        publishedAt: "2026-12-01T08:00:00Z",
        downloadSize: 1048576,
        releaseNotes: ["修复单据导出"],
        packageManaged: true,
      }),
    }),
  );
  await page.goto(host.url);
  const dialog = page.getByRole("dialog", { name: "发现新版本 0.4.0" });
  await expect(dialog).toBeVisible();
  await expect(dialog.getByRole("note")).toHaveText(
    `${NAME_ZH}由系统软件包管理器安装，请通过软件包管理器更新到 0.4.0`,
  );
  await expect(dialog.getByRole("button", { name: "立即更新" })).toHaveCount(0);
  mkdirSync(ARTIFACTS_DIR, { recursive: true });
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "update-package-install.png") });
  await dialog.getByRole("button", { name: "知道了" }).click();
  await expect(dialog).toHaveCount(0);
});

// Flipped twice before the host answered the first flip: the page shows the last flip at once,
// the host gets the flips one after the other and ends where the user left the switch.
const quickFlips = [
  {
    label: "窗口始终置顶",
    operation: "SetAlwaysOnTop",
    windowOperation: true,
    offToast: "已取消窗口置顶",
    onToast: "窗口已保持置顶",
    kept: async (page: Page) => {
      await expect(page.getByRole("button", { name: "置顶", exact: true })).toBeVisible();
    },
  },
  {
    label: "开机自动启动",
    operation: "SetLaunchAtStartup",
    windowOperation: false,
    offToast: "已关闭开机自动启动",
    onToast: "已开启开机自动启动",
    kept: async (page: Page) => {
      expect(existsSync(autostartEntry())).toBe(false);
      await page.reload();
      await openSettingsAnswered(page);
      await expect(launchSwitch(page)).not.toBeChecked();
    },
  },
];

for (const flip of quickFlips) {
  test(`${flip.label} flipped twice on a slow host: the last flip stands`, async ({ page }) => {
    if (flip.windowOperation) await bindWindowOperations(page, host.origin, [flip.operation]);
    const standIn = flip.windowOperation ? null : undefined;
    const slow = await slowCalls(page, host.origin, flip.operation, { delayMs: 1500, standIn });
    await openSettingsPage(page);
    const toggle = page.getByRole("switch", { name: flip.label });
    // The second flip follows the first at once: each shows as it is made.
    await toggle.click();
    expect(await toggle.isChecked()).toBe(true);
    await toggle.click();
    expect(await toggle.isChecked()).toBe(false);
    await slow.answered(2);
    await expect(page.getByText(flip.offToast)).toBeVisible();
    await expect(toggle).not.toBeChecked();
    expect(slow.reached).toEqual([[true], [false]]);
    await expect(page.getByText(flip.onToast)).toHaveCount(0);
    await flip.kept(page);
  });
}

test("a log-in start flipped while the page still asks the host is kept and written", async ({ page }) => {
  const slow = await slowCalls(page, host.origin, "GetDesktopIntegration", { delayMs: 1500 });
  await page.goto(host.url);
  await expectShellReady(page, NAME_ZH);
  await openSettings(page);
  await launchSwitch(page).click();
  await expect(launchSwitch(page)).toBeChecked();
  await slow.answered(1);
  await expect(page.getByText("Linux 桌面端", { exact: true })).toBeVisible();
  await expect(page.getByText("已开启开机自动启动")).toBeVisible();
  await expect(launchSwitch(page)).toBeChecked();
  expect(existsSync(autostartEntry())).toBe(true);
});
