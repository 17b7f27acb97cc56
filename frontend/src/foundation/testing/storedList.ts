// A fresh fake page as `window` for every test of the calling file, and the one page-storage
// entry that a browser-mode list lives in: written raw or as JSON, and read back parsed.
import { afterEach, beforeEach, vi } from "vitest";

import { fakePage, type FakePage } from "../bridge/fakePage";

export interface StoredList<T> {
  page: () => FakePage;
  store: (value: unknown) => void;
  stored: () => T;
}

export function storedListOnFakePage<T>(key: string): StoredList<T> {
  let page: FakePage;
  beforeEach(() => {
    page = fakePage();
    vi.stubGlobal("window", page);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });
  return {
    page: () => page,
    store(value) {
      page.localStorage.setItem(key, typeof value === "string" ? value : JSON.stringify(value));
    },
    stored: () => JSON.parse(page.localStorage.getItem(key) ?? "null"),
  };
}
