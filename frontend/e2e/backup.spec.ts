// "数据与备份" against the real host in serve mode: the backup arrives as a download holding
// the databases, the manifest and the page's keys; restoring is refused in the page and by the
// command line while the host runs; the command line restores it once the host stopped, and
// the next page takes the restored keys back.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "@playwright/test";

import { blankCustomer } from "../src/customers/api/blankCustomer";
import type { CustomerRecord } from "../src/customers/api/types";
import { callHost } from "./documentToolSteps";
import {
  ARTIFACTS_DIR,
  expect,
  hostExecutable,
  reusedUserEnv,
  startServedHost,
  test,
  type RunningHost,
} from "./fixtures";
import { expectShellReady, expectThemeApplied, openSettings, themeOption } from "./screens";

function unzipText(archive: string, entry: string): string {
  return execFileSync("unzip", ["-p", archive, entry], { encoding: "utf8" });
}

function unzipNames(archive: string): string[] {
  return execFileSync("unzip", ["-Z1", archive], { encoding: "utf8" }).trim().split("\n");
}

async function openPanel(page: Page, host: RunningHost) {
  await page.goto(host.url);
  await expectShellReady(page, "塔文盒子");
  await openSettings(page);
  return page.getByRole("region", { name: "数据与备份" });
}

async function companies(host: RunningHost): Promise<string[]> {
  const list = await callHost<CustomerRecord[]>(host, "ListCustomers", []);
  return list.map((customer) => customer.company);
}

function runHost(root: string, args: string[]) {
  return spawnSync(hostExecutable(), args, {
    env: { ...process.env, ...reusedUserEnv(root) },
    encoding: "utf8",
  });
}

test("a served backup downloads whole and the command line restores it after the host stops", async ({
  page,
}) => {
  const scratch = mkdtempSync(path.join(tmpdir(), "tarnwick-backup-e2e-"));
  let host = await startServedHost();
  try {
    await callHost(host, "SaveCustomerContact", [{ ...blankCustomer(""), company: "Before Backup Ltd" }]);
    await callHost(host, "ListProducts", []);
    let panel = await openPanel(page, host);
    await themeOption(page, "黑金").click();
    await expectThemeApplied(page, "black-gold");

    const downloading = page.waitForEvent("download");
    await panel.getByRole("button", { name: /立即备份/ }).click();
    const download = await downloading;
    const archive = path.join(scratch, download.suggestedFilename());
    await download.saveAs(archive);
    expect(download.suggestedFilename()).toMatch(/^塔文盒子备份-\d{4}-\d{2}-\d{2}\.zip$/);
    await expect(panel.getByRole("status")).toHaveText(`备份已开始下载：${download.suggestedFilename()}`);

    const names = unzipNames(archive);
    for (const name of ["customers.db", "products.db", "interface-keys.json", "manifest.json"]) {
      expect(names).toContain(name);
    }
    const manifest = JSON.parse(unzipText(archive, "manifest.json")) as {
      tenantCode: string;
      files: { path: string; size: number; sha256: string }[];
    };
    expect(manifest.tenantCode).toBe("tarnwick");
    expect(manifest.files.map((file) => file.path).sort()).toEqual(
      names.filter((name) => name !== "manifest.json").sort(),
    );
    expect(JSON.parse(unzipText(archive, "interface-keys.json"))).toMatchObject({
      "tarnwick-box:theme:tarnwick": "black-gold",
    });

    // Restoring is a window operation: refused here, in the page and by the host.
    const restoreButton = panel.getByRole("button", { name: /从备份恢复/ });
    await expect(restoreButton).toBeDisabled();
    await expect(restoreButton).toContainText("恢复备份需要在桌面程序中进行");
    const refused = await page.evaluate(async () => {
      const token = window.sessionStorage.getItem("tarnwick-box:host-token") ?? "";
      const response = await fetch("/api/RestoreBackup", {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
        body: JSON.stringify(["{}"]),
      });
      return response.status;
    });
    expect(refused).toBe(404);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, "backup-settings-served.png") });

    // Changes after the backup, then a restore while the host still runs: refused.
    await callHost(host, "SaveCustomerContact", [{ ...blankCustomer(""), company: "After Backup Ltd" }]);
    await themeOption(page, "银灰红").click();
    const whileServing = runHost(host.root, [`--restore=${archive}`]);
    expect(whileServing.status).toBe(1);
    expect(whileServing.stderr).toContain("请先关闭它们再恢复备份");
    expect(await companies(host)).toContain("After Backup Ltd");

    const root = host.root;
    expect(await host.stop()).toBe(0);
    const restored = runHost(root, [`--restore=${archive}`]);
    expect(restored.stderr).toBe("");
    expect(restored.status).toBe(0);
    expect(restored.stdout).toContain("Backup restored: ");

    host = await startServedHost({}, root);
    panel = await openPanel(page, host);
    // The page took the restored keys (a new address is a new page storage).
    await expectThemeApplied(page, "black-gold");
    const list = await companies(host);
    expect(list).toContain("Before Backup Ltd");
    expect(list).not.toContain("After Backup Ltd");
    await expect(panel.getByRole("list", { name: "自动快照" }).getByRole("listitem")).toHaveCount(1);
    await expect(panel.getByRole("listitem").first()).toContainText("恢复前自动快照");
    await panel.screenshot({ path: path.join(ARTIFACTS_DIR, "backup-panel-after-restore.png") });
  } finally {
    await host.stop();
    host.removeData();
    rmSync(scratch, { recursive: true, force: true });
  }
});

// The desktop window's side of the panel, with the host's answers stubbed: the save dialog's
// result, the confirmation that names what a restore replaces, a refusal, and a snapshot
// restore whose keys the page writes back before it reloads.
test("the desktop panel confirms a restore and writes the restored keys back", async ({
  page,
  previewUrl,
}) => {
  await page.addInitScript(() => {
    let restored = false;
    const calls: string[] = [];
    (window as unknown as { backupCalls: string[] }).backupCalls = calls;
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
      CreateBackup: async (keys) => {
        calls.push(`CreateBackup ${String(keys)}`);
        return { path: "/home/u/塔文盒子备份.zip", files: 7, bytes: 2048, createdAt: "" };
      },
      RestoreBackup: async () => {
        calls.push("RestoreBackup");
        throw new Error("另一个窗口或服务进程正在使用这些数据，请先关闭它们再恢复备份");
      },
      RestoreBackupSnapshot: async (id) => {
        calls.push(`RestoreBackupSnapshot ${String(id)}`);
        restored = true;
        return { restored: true, createdAt: "2026-12-15T08:00:00Z", programVersion: "0.3.6", snapshotId: "s" };
      },
      ListBackupSnapshots: async () => [
        {
          id: "snapshot-20261215T080000000-update.zip",
          reason: "update",
          createdAt: "2026-12-15T08:00:00Z",
          programVersion: "0.3.6",
          size: 1000,
        },
      ],
      TakeRestoredInterfaceKeys: async () =>
        restored
          ? JSON.stringify({ "tarnwick-box:theme:tarnwick": "ocean-teal", "tarnwick-box:memos:v1": "[]" })
          : "",
      GetBackupProgress: async () => ({ active: false }),
    };
    Object.defineProperty(window, "tarnwickHost", { value: host });
  });
  await page.goto(previewUrl);
  await expectShellReady(page, "塔文盒子");
  await page.evaluate(() => window.localStorage.setItem("tarnwick-box:font-scale", "115"));
  await openSettings(page);
  const panel = page.getByRole("region", { name: "数据与备份" });
  const calls = () => page.evaluate(() => (window as unknown as { backupCalls: string[] }).backupCalls);

  await panel.getByRole("button", { name: /立即备份/ }).click();
  await expect(panel.getByRole("status")).toHaveText("备份已保存：/home/u/塔文盒子备份.zip（7 个文件，2.0 KB）");
  expect((await calls())[0]).toContain('"tarnwick-box:font-scale":"115"');

  await panel.getByRole("button", { name: /从备份恢复/ }).click();
  const dialog = page.getByRole("dialog", { name: "确认恢复备份" });
  await expect(dialog).toContainText("将用所选备份文件替换当前的客户记录、产品与素材文件、单据及其历史版本、订单");
  await expect(dialog).toContainText("当前数据保存为一份“恢复前自动快照”");
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "backup-restore-confirm.png") });
  await dialog.getByRole("button", { name: "取消", exact: true }).click();
  await expect(dialog).toBeHidden();
  expect(await calls()).not.toContain("RestoreBackup");

  await panel.getByRole("button", { name: /从备份恢复/ }).click();
  await dialog.getByRole("button", { name: "确认恢复" }).click();
  await expect(panel.getByRole("alert")).toHaveText(
    "恢复失败：另一个窗口或服务进程正在使用这些数据，请先关闭它们再恢复备份",
  );

  await panel.getByRole("button", { name: /恢复快照 .*v0\.3\.6 · 更新前自动快照/ }).click();
  await expect(dialog).toContainText("将用快照“");
  await dialog.getByRole("button", { name: "确认恢复" }).click();
  await expect(panel.getByRole("status")).toContainText("（v0.3.6），页面即将重新载入");
  // The page reloads with the restored keys: the theme is back, the font scale the backup
  // did not hold is gone.
  await expectThemeApplied(page, "ocean-teal");
  expect(await page.evaluate(() => window.localStorage.getItem("tarnwick-box:font-scale"))).toBeNull();
  expect(await page.evaluate(() => window.localStorage.getItem("tarnwick-box:memos:v1"))).toBe("[]");
});
