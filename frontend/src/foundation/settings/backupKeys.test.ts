import { describe, expect, it } from "vitest";

import { applyInterfaceKeys, collectInterfaceKeys, type KeyStorage } from "./backupKeys";

function memory(initial: Record<string, string> = {}): KeyStorage & { values: Map<string, string> } {
  const values = new Map(Object.entries(initial));
  return {
    values,
    getItem: (key) => values.get(key) ?? null,
    setItem: (key, value) => void values.set(key, value),
    removeItem: (key) => void values.delete(key),
  };
}

describe("interface keys in a backup", () => {
  it("collects only the backed-up keys of this tenant", () => {
    const storage = memory({
      "tarnwick-box:theme:acme": "ocean-teal",
      "tarnwick-box:theme:other": "black-gold",
      "tarnwick-box:memos:v1": "[]",
      "tarnwick-box:customers:v1": "[1]",
    });
    expect(JSON.parse(collectInterfaceKeys(storage, "acme"))).toEqual({
      "tarnwick-box:theme:acme": "ocean-teal",
      "tarnwick-box:memos:v1": "[]",
    });
    expect(collectInterfaceKeys(undefined, "acme")).toBe("{}");
  });

  it("writes restored keys back and removes those the backup lacks", () => {
    const storage = memory({
      "tarnwick-box:memos:v1": "[old]",
      "tarnwick-box:font-scale": "120",
      "tarnwick-box:customers:v1": "kept",
    });
    const restored = JSON.stringify({
      "tarnwick-box:memos:v1": "[new]",
      "tarnwick-box:theme:acme": "bright-blue",
      "tarnwick-box:customers:v1": "ignored",
      "tarnwick-box:world-clocks:v1": 5,
    });
    expect(applyInterfaceKeys(storage, "acme", restored)).toBe(true);
    expect(storage.values.get("tarnwick-box:memos:v1")).toBe("[new]");
    expect(storage.values.get("tarnwick-box:theme:acme")).toBe("bright-blue");
    expect(storage.values.has("tarnwick-box:font-scale")).toBe(false);
    expect(storage.values.has("tarnwick-box:world-clocks:v1")).toBe(false);
    expect(storage.values.get("tarnwick-box:customers:v1")).toBe("kept");
  });

  it.each(["", "not json", "[]", "null", '"text"'])("leaves storage alone for %j", (text) => {
    const storage = memory({ "tarnwick-box:memos:v1": "[old]" });
    expect(applyInterfaceKeys(storage, "acme", text)).toBe(false);
    expect(storage.values.get("tarnwick-box:memos:v1")).toBe("[old]");
  });
});
