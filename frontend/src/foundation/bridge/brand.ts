import { currentHost } from "./hostObject";
import type { BrandConfig } from "./types";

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
