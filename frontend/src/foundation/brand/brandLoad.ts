import type { BrandConfig } from "../bridge";

export const MISSING_BRAND_BRIDGE = "桌面品牌桥接初始化失败：缺少 GetBrandConfig";
export const BRAND_LOAD_FAILED = "品牌配置加载失败，程序无法安全启动";

export type BrandLoad =
  | { readonly kind: "loading" }
  | { readonly kind: "ready"; readonly brand: Readonly<BrandConfig> }
  | { readonly kind: "failed"; readonly message: string };

// A given brand is used as it is; a plain browser has nothing to ask and takes the default
// brand at once; only the desktop program has to wait for the host.
export function initialBrandLoad(
  initialBrand: Readonly<BrandConfig> | undefined,
  desktop: boolean,
  defaultBrand: Readonly<BrandConfig>,
): BrandLoad {
  if (initialBrand) return { kind: "ready", brand: initialBrand };
  if (!desktop) return { kind: "ready", brand: defaultBrand };
  return { kind: "loading" };
}

// Only the two fixed texts are ever shown: a host without the operation is a broken build,
// anything else is a failed load whose details the user cannot act on.
export function brandFailureMessage(error: unknown): string {
  return error instanceof Error && error.message === MISSING_BRAND_BRIDGE
    ? MISSING_BRAND_BRIDGE
    : BRAND_LOAD_FAILED;
}

// Asks for the brand and reports the outcome once, with a frozen copy so no later change by
// anyone reaches the interface. The returned function drops an outcome that arrives after it.
export function loadBrand(
  fetchBrand: () => Promise<BrandConfig>,
  settle: (load: BrandLoad) => void,
): () => void {
  let live = true;
  fetchBrand().then(
    (brand) => {
      if (live) settle({ kind: "ready", brand: Object.freeze({ ...brand }) });
    },
    (error: unknown) => {
      if (live) settle({ kind: "failed", message: brandFailureMessage(error) });
    },
  );
  return () => {
    live = false;
  };
}
