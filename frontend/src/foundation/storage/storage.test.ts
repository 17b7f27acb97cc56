import { afterEach, describe, expect, it, vi } from "vitest";

import * as keys from "./keys";
import { MemoryStorage } from "./memoryStorage";
import {
  readStoredJson,
  readStoredList,
  readStoredText,
  writeStoredJson,
  writeStoredJsonUnguarded,
  writeStoredText,
} from "./storage";

afterEach(() => {
  vi.unstubAllGlobals();
});

function pageWith(storage: unknown) {
  vi.stubGlobal("window", { localStorage: storage });
}

function pageWhoseStorageThrows() {
  const page = {};
  Object.defineProperty(page, "localStorage", {
    get() {
      throw new DOMException("storage disabled", "SecurityError");
    },
  });
  vi.stubGlobal("window", page);
}

describe("storage keys", () => {
  it.each([
    [keys.CUSTOMERS_KEY, "tarnwick-box:customers:v1"],
    [keys.PRODUCTS_KEY, "tarnwick-box:products:v1"],
    [keys.DOCUMENT_RECORDS_KEY, "tarnwick-box:document-records"],
    [keys.ORDERS_KEY, "tarnwick-box:orders"],
    [keys.FONT_SCALE_KEY, "tarnwick-box:font-scale"],
    [keys.WORLD_CLOCKS_KEY, "tarnwick-box:world-clocks:v1"],
    [keys.MEMOS_KEY, "tarnwick-box:memos:v1"],
    [keys.SELLER_PROFILE_KEY, "tarnwickbox.document-seller-profile.v1"],
    [keys.themeKey("harbor"), "tarnwick-box:theme:harbor"],
    [keys.themeKey("tarnwick"), "tarnwick-box:theme:tarnwick"],
  ])("%s", (key, want) => {
    expect(key).toBe(want);
  });
});

describe("reading", () => {
  const cases: { name: string; stored: string | null; json: unknown; list: unknown[] }[] = [
    { name: "nothing stored", stored: null, json: undefined, list: [] },
    { name: "unparsable text", stored: "{not json", json: undefined, list: [] },
    { name: "an object", stored: '{"a":1}', json: { a: 1 }, list: [] },
    { name: "a list", stored: '[{"id":"x"}]', json: [{ id: "x" }], list: [{ id: "x" }] },
    { name: "a number", stored: "5", json: 5, list: [] },
  ];

  it.each(cases)("$name", ({ stored, json, list }) => {
    const storage = new MemoryStorage();
    if (stored !== null) {
      storage.setItem("k", stored);
    }
    pageWith(storage);
    expect(readStoredText("k")).toBe(stored);
    expect(readStoredJson("k")).toEqual(json);
    expect(readStoredList("k")).toEqual(list);
  });

  it.each([
    ["no window", () => vi.stubGlobal("window", undefined)],
    ["no localStorage", () => pageWith(undefined)],
    ["localStorage access throws", pageWhoseStorageThrows],
  ])("%s reads as nothing stored", (_name, arrange) => {
    arrange();
    expect(readStoredText("k")).toBeNull();
    expect(readStoredJson("k")).toBeUndefined();
    expect(readStoredList("k")).toEqual([]);
  });
});

describe("guarded writes", () => {
  it("store the text and report true", () => {
    const storage = new MemoryStorage();
    pageWith(storage);
    expect(writeStoredText("a", "1")).toBe(true);
    expect(writeStoredJson("b", { version: 2 })).toBe(true);
    expect(storage.getItem("a")).toBe("1");
    expect(storage.getItem("b")).toBe('{"version":2}');
  });

  it.each([
    ["a full store", () => {
      const storage = new MemoryStorage();
      storage.failWrites = true;
      pageWith(storage);
    }],
    ["no localStorage", () => pageWith(undefined)],
    ["localStorage access throws", pageWhoseStorageThrows],
  ])("%s reports false without throwing", (_name, arrange) => {
    arrange();
    expect(writeStoredText("a", "1")).toBe(false);
    expect(writeStoredJson("a", [1])).toBe(false);
  });
});

describe("unguarded writes", () => {
  it("store the JSON text", () => {
    const storage = new MemoryStorage();
    pageWith(storage);
    writeStoredJsonUnguarded("a", [{ id: "x" }]);
    expect(storage.getItem("a")).toBe('[{"id":"x"}]');
  });

  it("let a storage error through", () => {
    const storage = new MemoryStorage();
    storage.failWrites = true;
    pageWith(storage);
    expect(() => writeStoredJsonUnguarded("a", [])).toThrow("quota");
  });

  it("fail without a store", () => {
    pageWith(undefined);
    expect(() => writeStoredJsonUnguarded("a", [])).toThrow();
  });
});
