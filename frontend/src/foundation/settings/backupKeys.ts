// The interface's own stored keys that a backup carries (they live in the web view's storage,
// out of the host's reach): theme, font scale, world clocks, memos and the seller profile.
import {
  FONT_SCALE_KEY,
  MEMOS_KEY,
  SELLER_PROFILE_KEY,
  WORLD_CLOCKS_KEY,
  themeKey,
} from "../storage/keys";

export interface KeyStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export function backedUpKeys(tenantCode: string): string[] {
  return [themeKey(tenantCode), FONT_SCALE_KEY, WORLD_CLOCKS_KEY, MEMOS_KEY, SELLER_PROFILE_KEY];
}

// JSON object text of the stored keys (absent keys left out).
export function collectInterfaceKeys(storage: KeyStorage | undefined, tenantCode: string): string {
  const values: Record<string, string> = {};
  for (const key of backedUpKeys(tenantCode)) {
    const value = storage?.getItem(key) ?? null;
    if (value !== null) values[key] = value;
  }
  return JSON.stringify(values);
}

// Writes the restored keys back: each backed-up key takes the restored text, or is removed
// when the backup did not hold it. Keys outside the list and values that are not text are
// ignored. Returns false (and writes nothing) for text that is not a JSON object.
export function applyInterfaceKeys(
  storage: KeyStorage | undefined,
  tenantCode: string,
  restored: string,
): boolean {
  if (!storage || restored === "") return false;
  let parsed: unknown;
  try {
    parsed = JSON.parse(restored);
  } catch {
    return false;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return false;
  const values = parsed as Record<string, unknown>;
  for (const key of backedUpKeys(tenantCode)) {
    const value = Object.prototype.hasOwnProperty.call(values, key) ? values[key] : undefined;
    try {
      if (typeof value === "string") storage.setItem(key, value);
      else storage.removeItem(key);
    } catch {
      // A full or blocked storage keeps what it has; the data itself is restored.
    }
  }
  return true;
}
