// The only way from the interface to the host. Every call resolves the host object when it
// is made, so a page that loads before the binding script still reaches the host.
import type { TarnwickHost } from "./host";

export interface BrandConfig {
  tenantCode: string;
  nameZh: string;
  nameEn: string;
  shortMark: string;
  logoUrl: string;
  themeId: string;
  showCooperation: boolean;
  updateChannel: string;
}

export const defaultBrand: Readonly<BrandConfig> = Object.freeze({
  tenantCode: "tarnwick",
  nameZh: "塔文盒子",
  nameEn: "TARNWICK BOX",
  shortMark: "TB",
  logoUrl: "",
  themeId: "graphite-green",
  showCooperation: true,
  updateChannel: "stable",
});

function currentHost(): TarnwickHost | undefined {
  return typeof window === "undefined" ? undefined : window.tarnwickHost;
}

// Without a host (a plain browser) the page runs with the default brand; a host that is
// present but incomplete is a broken build and must fail loudly.
export async function getBrandConfig(): Promise<BrandConfig> {
  const host = currentHost();
  if (!host) {
    return { ...defaultBrand };
  }
  const operation = host.GetBrandConfig;
  if (typeof operation !== "function") {
    throw new Error("桌面品牌桥接初始化失败：缺少 GetBrandConfig");
  }
  return (await operation()) as BrandConfig;
}
