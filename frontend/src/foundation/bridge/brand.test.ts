import { afterEach, describe, expect, it, vi } from "vitest";

import { defaultBrand, getBrandConfig } from "./brand";
import type { TarnwickHost } from "./host";

const tenantBrand = {
  tenantCode: "harbor",
  nameZh: "港湾外贸",
  nameEn: "HARBOR TRADE",
  shortMark: "HT",
  logoUrl: "",
  themeId: "ocean-blue",
  showCooperation: false,
  updateChannel: "stable",
};

interface Case {
  name: string;
  host: TarnwickHost | undefined;
  want?: unknown;
  error?: string;
}

const cases: Case[] = [
  { name: "no host object", host: undefined, want: defaultBrand },
  {
    name: "host answers with its brand",
    host: { GetBrandConfig: async () => tenantBrand },
    want: tenantBrand,
  },
  {
    name: "host without GetBrandConfig",
    host: { MarkUpdateHealthy: async () => null },
    error: "桌面品牌桥接初始化失败：缺少 GetBrandConfig",
  },
];

describe("getBrandConfig", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  for (const c of cases) {
    it(c.name, async () => {
      vi.stubGlobal("window", c.host === undefined ? {} : { tarnwickHost: c.host });
      const call = getBrandConfig();
      if (c.error !== undefined) {
        await expect(call).rejects.toThrow(new Error(c.error));
      } else {
        await expect(call).resolves.toEqual(c.want);
      }
    });
  }

  it("resolves the host when called, not when imported", async () => {
    vi.stubGlobal("window", {});
    await expect(getBrandConfig()).resolves.toEqual(defaultBrand);
    vi.stubGlobal("window", { tarnwickHost: { GetBrandConfig: async () => tenantBrand } });
    await expect(getBrandConfig()).resolves.toEqual(tenantBrand);
  });
});
