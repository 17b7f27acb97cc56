import { afterEach, describe, expect, it, vi } from "vitest";

import { MemoryStorage } from "../storage/memoryStorage";
import { brandThemeId, chooseThemeId, storeThemeId } from "./themeChoice";

const brand = (themeId: string, tenantCode = "acme") => ({ tenantCode, themeId });

function withStorage(items: Record<string, string>): MemoryStorage {
  const storage = new MemoryStorage();
  for (const [key, value] of Object.entries(items)) storage.setItem(key, value);
  vi.stubGlobal("window", { localStorage: storage });
  return storage;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("brandThemeId", () => {
  it.each([
    ["ocean-teal", "ocean-teal"],
    ["bright-blue", "bright-blue"],
    ["ocean-blue", "graphite-green"],
    ["Bright-Blue", "graphite-green"],
    ["", "graphite-green"],
  ])("brand theme %j starts in %s", (themeId, want) => {
    expect(brandThemeId(brand(themeId))).toBe(want);
  });
});

describe("chooseThemeId", () => {
  it.each([
    { name: "stored choice wins", brandTheme: "ocean-teal", stored: "black-gold", want: "black-gold" },
    { name: "nothing stored", brandTheme: "ocean-teal", stored: undefined, want: "ocean-teal" },
    { name: "case differs", brandTheme: "silver-red", stored: "Black-Gold", want: "silver-red" },
    { name: "padded value", brandTheme: "silver-red", stored: "black-gold ", want: "silver-red" },
    { name: "unknown value", brandTheme: "silver-red", stored: "pink", want: "silver-red" },
    { name: "unknown both", brandTheme: "pink", stored: "purple", want: "graphite-green" },
  ])("$name", ({ brandTheme, stored, want }) => {
    withStorage(stored === undefined ? {} : { "tarnwick-box:theme:acme": stored });
    expect(chooseThemeId(brand(brandTheme))).toBe(want);
  });

  it("reads only the tenant's own key", () => {
    withStorage({ "tarnwick-box:theme:other": "black-gold" });
    expect(chooseThemeId(brand("bright-blue"))).toBe("bright-blue");
  });

  it("uses the brand's theme when storage cannot be reached", () => {
    vi.stubGlobal("window", {
      get localStorage(): Storage {
        throw new DOMException("blocked", "SecurityError");
      },
    });
    expect(chooseThemeId(brand("ocean-teal"))).toBe("ocean-teal");
  });

  it("uses the brand's theme when reading fails", () => {
    const storage = withStorage({ "tarnwick-box:theme:acme": "black-gold" });
    storage.getItem = () => {
      throw new DOMException("blocked", "SecurityError");
    };
    expect(chooseThemeId(brand("ocean-teal"))).toBe("ocean-teal");
  });
});

describe("storeThemeId", () => {
  it("keeps each tenant's choice apart", () => {
    const storage = withStorage({});
    expect(storeThemeId("acme", "black-gold")).toBe(true);
    expect(storeThemeId("harbor", "bright-blue")).toBe(true);

    expect(storage.getItem("tarnwick-box:theme:acme")).toBe("black-gold");
    expect(storage.getItem("tarnwick-box:theme:harbor")).toBe("bright-blue");
    expect(chooseThemeId(brand("ocean-teal", "acme"))).toBe("black-gold");
    expect(chooseThemeId(brand("ocean-teal", "harbor"))).toBe("bright-blue");
  });

  it.each(["pink", "Black-Gold", ""])("refuses the unknown id %j and stores nothing", (id) => {
    const storage = withStorage({});
    expect(storeThemeId("acme", id)).toBe(false);
    expect(storage.length).toBe(0);
  });

  it("reports a refused write", () => {
    const storage = withStorage({ "tarnwick-box:theme:acme": "bright-blue" });
    storage.failWrites = true;
    expect(storeThemeId("acme", "black-gold")).toBe(false);
    expect(chooseThemeId(brand("ocean-teal"))).toBe("bright-blue");
  });

  it("reports missing storage", () => {
    vi.stubGlobal("window", {});
    expect(storeThemeId("acme", "black-gold")).toBe(false);
  });
});
