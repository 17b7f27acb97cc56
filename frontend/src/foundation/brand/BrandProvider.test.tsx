import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, it, vi } from "vitest";

import type { BrandConfig } from "../bridge";
import { MemoryStorage } from "../storage/memoryStorage";
import { BrandProvider, useBrand } from "./BrandProvider";
import { BrandTheme, useBrandTheme } from "./BrandTheme";

const tenant: BrandConfig = {
  tenantCode: "harbor",
  nameZh: "港湾外贸",
  nameEn: "HARBOR TRADE",
  shortMark: "HT",
  logoUrl: "",
  themeId: "ocean-teal",
  showCooperation: false,
  updateChannel: "stable",
};

function BrandName() {
  const brand = useBrand();
  return <span id="brand-name">{brand.nameZh}</span>;
}

function ThemeName() {
  const { themeId, theme } = useBrandTheme();
  return <span data-theme-id={themeId}>{theme.tokens.accent}</span>;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("BrandProvider", () => {
  it("uses a given brand without asking the host", () => {
    const GetBrandConfig = vi.fn(async () => tenant);
    vi.stubGlobal("window", { tarnwickHost: { GetBrandConfig } });
    const html = renderToStaticMarkup(
      <BrandProvider initialBrand={tenant}>
        <BrandName />
      </BrandProvider>,
    );
    expect(html).toBe('<span id="brand-name">港湾外贸</span>');
    expect(GetBrandConfig).not.toHaveBeenCalled();
  });

  it("starts a plain browser with the default brand at once", () => {
    vi.stubGlobal("window", {});
    const html = renderToStaticMarkup(
      <BrandProvider>
        <BrandName />
      </BrandProvider>,
    );
    expect(html).toBe('<span id="brand-name">塔文盒子</span>');
  });

  it("shows only a status element while the desktop brand loads", () => {
    vi.stubGlobal("window", { tarnwickHost: { GetBrandConfig: async () => tenant } });
    const html = renderToStaticMarkup(
      <BrandProvider>
        <BrandName />
      </BrandProvider>,
    );
    expect(html).toBe('<div role="status" aria-label="正在加载品牌配置"></div>');
  });

  it("refuses use outside the provider", () => {
    expect(() => renderToStaticMarkup(<BrandName />)).toThrow(
      new Error("useBrand must be used within BrandProvider"),
    );
  });
});

describe("BrandTheme", () => {
  it.each([
    { name: "the stored choice", stored: "black-gold", brandTheme: "ocean-teal", want: "black-gold" },
    { name: "the brand's theme", stored: undefined, brandTheme: "ocean-teal", want: "ocean-teal" },
    { name: "the fallback", stored: "BLACK-GOLD", brandTheme: "sunset", want: "graphite-green" },
  ])("starts with $name", ({ stored, brandTheme, want }) => {
    const storage = new MemoryStorage();
    if (stored !== undefined) storage.setItem("tarnwick-box:theme:harbor", stored);
    vi.stubGlobal("window", { localStorage: storage });
    const html = renderToStaticMarkup(
      <BrandProvider initialBrand={{ ...tenant, themeId: brandTheme }}>
        <BrandTheme>
          <ThemeName />
        </BrandTheme>
      </BrandProvider>,
    );
    expect(html).toContain(`data-theme-id="${want}"`);
  });

  it.each([
    { name: "stores a known theme", id: "silver-red", failWrites: false, want: true },
    { name: "refuses an unknown theme", id: "Silver-Red", failWrites: false, want: false },
    { name: "refuses when storage is full", id: "silver-red", failWrites: true, want: false },
  ])("setThemeId $name", ({ id, failWrites, want }) => {
    const storage = new MemoryStorage();
    vi.stubGlobal("window", { localStorage: storage });
    let setThemeId: ((id: string) => boolean) | undefined;
    function Capture() {
      setThemeId = useBrandTheme().setThemeId;
      return null;
    }
    renderToStaticMarkup(
      <BrandProvider initialBrand={tenant}>
        <BrandTheme>
          <Capture />
        </BrandTheme>
      </BrandProvider>,
    );
    storage.failWrites = failWrites;

    expect(setThemeId?.(id)).toBe(want);
    expect(storage.getItem("tarnwick-box:theme:harbor")).toBe(want ? id : null);
    expect(storage.getItem("tarnwick-box:theme:tarnwick")).toBeNull();
  });

  it("refuses use outside BrandTheme", () => {
    expect(() => renderToStaticMarkup(<ThemeName />)).toThrow(
      new Error("useBrandTheme must be used within BrandTheme"),
    );
  });
});
