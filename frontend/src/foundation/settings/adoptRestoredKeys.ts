// After a restore (in this window or by the command line), the restored interface keys wait in
// the host until a page takes them and writes them into its storage.
import { takeRestoredInterfaceKeys } from "../bridge/backup";
import { applyInterfaceKeys, type KeyStorage } from "./backupKeys";

export function pageKeyStorage(): KeyStorage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

// True when keys were written (the page should reload to show them).
export async function adoptRestoredInterfaceKeys(tenantCode: string): Promise<boolean> {
  const restored = await takeRestoredInterfaceKeys().catch(() => "");
  return applyInterfaceKeys(pageKeyStorage(), tenantCode, restored);
}
