import { describe, expect, it } from "vitest";

import {
  backupSavedMessage,
  failureMessage,
  formatBytes,
  localTime,
  progressText,
  restoredMessage,
  snapshotLabel,
} from "./backupModel";

describe("backup panel texts", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1536, "1.5 KB"],
    [5 * 1024 * 1024, "5.0 MB"],
    [2 * 1024 ** 3, "2.0 GB"],
    [300 * 1024 ** 3, "300 GB"],
    [-1, "0 B"],
    [Number.NaN, "0 B"],
  ])("formats %d bytes as %s", (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  it("shows files and bytes done of a backup and of a restore", () => {
    const progress = {
      active: true,
      phase: "backup",
      filesDone: 3,
      filesTotal: 10,
      bytesDone: 1024 * 1024,
      bytesTotal: 4 * 1024 * 1024,
    };
    expect(progressText(progress)).toBe("正在备份：3 / 10 个文件，1.0 MB / 4.0 MB");
    expect(progressText({ ...progress, phase: "restore" })).toBe(
      "正在恢复：3 / 10 个文件，1.0 MB / 4.0 MB",
    );
  });

  it("reads host times with fractions in the given zone and keeps unreadable text", () => {
    expect(localTime("2026-12-16T00:41:37.123456789Z", "Asia/Shanghai")).toBe("2026-12-16 08:41");
    expect(localTime("2026-12-31T23:59:00Z", "UTC")).toBe("2026-12-31 23:59");
    expect(localTime("not a time")).toBe("not a time");
  });

  it("labels snapshots with time, version and reason", () => {
    const snapshot = {
      id: "snapshot-20261216T004137123-update.zip",
      reason: "update" as const,
      createdAt: "2026-12-16T00:41:37Z",
      programVersion: "0.3.7",
      size: 10,
    };
    expect(snapshotLabel(snapshot, "UTC")).toBe("2026-12-16 00:41 · v0.3.7 · 更新前自动快照");
    expect(snapshotLabel({ ...snapshot, reason: "restore" }, "UTC")).toBe(
      "2026-12-16 00:41 · v0.3.7 · 恢复前自动快照",
    );
  });

  it("says nothing when a dialog was cancelled", () => {
    expect(backupSavedMessage({ path: "", files: 0, bytes: 0, createdAt: "" })).toBeUndefined();
    expect(
      restoredMessage({ restored: false, createdAt: "", programVersion: "", snapshotId: "" }),
    ).toBeUndefined();
    expect(
      backupSavedMessage({ path: "/home/u/b.zip", files: 7, bytes: 2048, createdAt: "" }),
    ).toBe("备份已保存：/home/u/b.zip（7 个文件，2.0 KB）");
    expect(
      restoredMessage(
        { restored: true, createdAt: "2026-12-16T00:00:00Z", programVersion: "0.3.6", snapshotId: "x" },
        "UTC",
      ),
    ).toBe("已恢复 2026-12-16 00:00 的备份（v0.3.6），页面即将重新载入");
  });

  it("puts the host's reason after the fallback", () => {
    expect(failureMessage(new Error("backup has no manifest.json"), "恢复失败")).toBe(
      "恢复失败：backup has no manifest.json",
    );
    expect(failureMessage("x", "恢复失败")).toBe("恢复失败");
  });
});
