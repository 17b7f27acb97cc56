// Access to the page's localStorage. Reads never fail: a missing, blocked or unreadable store
// reads as "nothing stored". Guarded writes report success as true/false; unguarded writes let
// a storage error (quota, blocked storage) reach the caller.

function pageStorage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : (window.localStorage ?? undefined);
  } catch {
    // Some browsers throw on the mere access when storage is disabled.
    return undefined;
  }
}

export function readStoredText(key: string): string | null {
  try {
    return pageStorage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

// The parsed JSON value under key; undefined when nothing is stored or the text is not JSON.
export function readStoredJson(key: string): unknown {
  const text = readStoredText(key);
  if (text === null) {
    return undefined;
  }
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function writeStoredText(key: string, text: string): boolean {
  try {
    const storage = pageStorage();
    if (!storage) {
      return false;
    }
    storage.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

export function writeStoredJson(key: string, value: unknown): boolean {
  return writeStoredText(key, JSON.stringify(value));
}

// Throws when the store is unavailable or refuses the write.
export function writeStoredJsonUnguarded(key: string, value: unknown): void {
  const storage = pageStorage();
  if (!storage) {
    throw new Error("localStorage is unavailable");
  }
  storage.setItem(key, JSON.stringify(value));
}

// A stored JSON array; anything else (missing, unparsable, not a list) reads as empty.
export function readStoredList<T>(key: string): T[] {
  const value = readStoredJson(key);
  return Array.isArray(value) ? (value as T[]) : [];
}
