import { describe, expect, test } from "vitest";

import {
  FONT_SCALE_KEY,
  fontScaleFactor,
  parseFontScale,
  readStoredFontScale,
  writeStoredFontScale,
  type FontScale,
} from "./fontScale";

class MemoryStorage implements Storage {
  private readonly items = new Map<string, string>();
  constructor(private readonly failWrites = false) {}
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    if (this.failWrites) throw new Error("QuotaExceededError");
    this.items.set(key, value);
  }
}

describe("parseFontScale", () => {
  test.each([
    ["90", 90],
    ["100", 100],
    ["115", 115],
    ["130", 130],
    ["100.0", 100],
    [" 115", 100],
    ["115 ", 100],
    ["120", 100],
    ["", 100],
    ["abc", 100],
    ["0130", 100],
    [null, 100],
    [undefined, 100],
  ])("%j gives %d", (text, expected) => {
    expect(parseFontScale(text)).toBe(expected);
  });
});

describe("stored font scale", () => {
  test("reads what was written", () => {
    const storage = new MemoryStorage();
    expect(writeStoredFontScale(() => storage, 130)).toBe(true);
    expect(storage.getItem(FONT_SCALE_KEY)).toBe("130");
    expect(readStoredFontScale(() => storage)).toBe(130);
  });

  test.each<[string, () => Storage | undefined]>([
    ["missing storage", () => undefined],
    [
      "throwing storage",
      () => {
        throw new Error("SecurityError");
      },
    ],
  ])("%s reads 100 and refuses writes", (_name, storage) => {
    expect(readStoredFontScale(storage)).toBe(100);
    expect(writeStoredFontScale(storage, 115)).toBe(false);
  });

  test("a full storage refuses the write", () => {
    const storage = new MemoryStorage(true);
    expect(writeStoredFontScale(() => storage, 90)).toBe(false);
  });

  test("a value outside the offered sizes is never stored", () => {
    const storage = new MemoryStorage();
    expect(writeStoredFontScale(() => storage, 120 as FontScale)).toBe(false);
    expect(storage.getItem(FONT_SCALE_KEY)).toBeNull();
  });
});

test.each<[FontScale, string]>([
  [90, "0.9"],
  [100, "1"],
  [115, "1.15"],
  [130, "1.3"],
])("factor of %d is %s", (scale, factor) => {
  expect(fontScaleFactor(scale)).toBe(factor);
});
