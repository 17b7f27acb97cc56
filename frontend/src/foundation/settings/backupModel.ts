// Texts of the "数据与备份" panel: progress, snapshot rows and result messages.
import type { BackupProgress, BackupRestored, BackupSaved, BackupSnapshot } from "../bridge/backup";

export const REPLACED_DATA =
  "客户记录、产品与素材文件、单据及其历史版本、订单、窗口位置，以及主题、字号、世界时钟、备忘录和卖方资料";

export function formatBytes(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes < 0) return "0 B";
  if (bytes < 1024) return `${bytes} B`;
  const units = ["KB", "MB", "GB", "TB"];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(value >= 100 ? 0 : 1)} ${units[unit]}`;
}

export function progressText(progress: BackupProgress): string {
  const verb = progress.phase === "restore" ? "正在恢复" : "正在备份";
  return `${verb}：${progress.filesDone} / ${progress.filesTotal} 个文件，${formatBytes(
    progress.bytesDone,
  )} / ${formatBytes(progress.bytesTotal)}`;
}

// Local date and time "YYYY-MM-DD HH:mm" of an RFC 3339 text; the text itself when unreadable.
export function localTime(text: string, timeZone?: string): string {
  const time = new Date(text);
  if (Number.isNaN(time.getTime())) return text;
  const parts = new Intl.DateTimeFormat("en-CA", {
    timeZone,
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
    hourCycle: "h23",
  }).formatToParts(time);
  const part = (type: string) => parts.find((p) => p.type === type)?.value ?? "";
  return `${part("year")}-${part("month")}-${part("day")} ${part("hour")}:${part("minute")}`;
}

export function snapshotReason(snapshot: BackupSnapshot): string {
  return snapshot.reason === "update" ? "更新前自动快照" : "恢复前自动快照";
}

export function snapshotLabel(snapshot: BackupSnapshot, timeZone?: string): string {
  return `${localTime(snapshot.createdAt, timeZone)} · v${snapshot.programVersion} · ${snapshotReason(
    snapshot,
  )}`;
}

export function backupSavedMessage(saved: BackupSaved): string | undefined {
  if (saved.path === "") return undefined;
  return `备份已保存：${saved.path}（${saved.files} 个文件，${formatBytes(saved.bytes)}）`;
}

export function restoredMessage(restored: BackupRestored, timeZone?: string): string | undefined {
  if (!restored.restored) return undefined;
  return `已恢复 ${localTime(restored.createdAt, timeZone)} 的备份（v${restored.programVersion}），页面即将重新载入`;
}

export function failureMessage(error: unknown, fallback: string): string {
  const text = error instanceof Error ? error.message : "";
  return text ? `${fallback}：${text}` : fallback;
}
