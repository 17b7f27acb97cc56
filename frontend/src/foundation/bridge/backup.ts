// Backup and restore through the host. The desktop window saves and opens backups through
// its dialogs; the served page gets a backup as a download and cannot restore (the host
// refuses window operations there); browser mode has no host data to back up.
import { hostOperation } from "./hostObject";

export const BACKUP_DESKTOP_ONLY = "备份与恢复仅在桌面程序中可用";
export const RESTORE_DESKTOP_ONLY = "恢复备份需要在桌面程序中进行";

export interface BackupSaved {
  path: string; // empty: the user cancelled
  files: number;
  bytes: number;
  createdAt: string;
}

export interface BackupRestored {
  restored: boolean; // false: the user cancelled
  createdAt: string;
  programVersion: string;
  snapshotId: string;
}

export interface BackupSnapshot {
  id: string;
  reason: "update" | "restore";
  createdAt: string;
  programVersion: string;
  size: number;
}

export interface BackupProgress {
  active: boolean;
  phase: string;
  filesDone: number;
  filesTotal: number;
  bytesDone: number;
  bytesTotal: number;
}

export type BackupMode = "desktop" | "served" | "browser";

export function backupMode(): BackupMode {
  if (hostOperation("CreateBackup")) return "desktop";
  if (hostOperation("PrepareBackupDownload")) return "served";
  return "browser";
}

async function call<T>(name: string, args: unknown[], missing: string): Promise<T> {
  const operation = hostOperation(name);
  if (!operation) throw new Error(missing);
  return (await operation(...args)) as T;
}

export function createBackup(interfaceKeys: string): Promise<BackupSaved> {
  return call("CreateBackup", [interfaceKeys], BACKUP_DESKTOP_ONLY);
}

export function restoreBackup(interfaceKeys: string): Promise<BackupRestored> {
  return call("RestoreBackup", [interfaceKeys], RESTORE_DESKTOP_ONLY);
}

export function restoreBackupSnapshot(id: string, interfaceKeys: string): Promise<BackupRestored> {
  return call("RestoreBackupSnapshot", [id, interfaceKeys], RESTORE_DESKTOP_ONLY);
}

export function listBackupSnapshots(): Promise<BackupSnapshot[]> {
  return call("ListBackupSnapshots", [], BACKUP_DESKTOP_ONLY);
}

export function takeRestoredInterfaceKeys(): Promise<string> {
  if (!hostOperation("TakeRestoredInterfaceKeys")) return Promise.resolve("");
  return call("TakeRestoredInterfaceKeys", [], BACKUP_DESKTOP_ONLY);
}

export function getBackupProgress(): Promise<BackupProgress> {
  return call("GetBackupProgress", [], BACKUP_DESKTOP_ONLY);
}

const TOKEN_KEY = "tarnwick-box:host-token";

// Serve mode: the host writes the backup, then the page fetches it once with its token and
// hands it to the browser as a download. Returns the file name.
export async function downloadBackup(interfaceKeys: string): Promise<string> {
  const prepared = await call<{ downloadId: string; fileName: string }>(
    "PrepareBackupDownload",
    [interfaceKeys],
    BACKUP_DESKTOP_ONLY,
  );
  let token = "";
  try {
    token = window.sessionStorage.getItem(TOKEN_KEY) ?? "";
  } catch {
    token = "";
  }
  const response = await fetch(`/download/${encodeURIComponent(prepared.downloadId)}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}` },
  });
  if (!response.ok) throw new Error(`备份下载失败：HTTP ${response.status}`);
  const url = URL.createObjectURL(await response.blob());
  try {
    const link = document.createElement("a");
    link.href = url;
    link.download = prepared.fileName;
    link.click();
  } finally {
    URL.revokeObjectURL(url);
  }
  return prepared.fileName;
}
