import { createContext, useContext, useEffect, useState, type ReactNode } from "react";

import { defaultBrand, getBrandConfig, isDesktop, type BrandConfig } from "../bridge";
import { initialBrandLoad, loadBrand, type BrandLoad } from "./brandLoad";

const BrandContext = createContext<Readonly<BrandConfig> | null>(null);

export interface BrandProviderProps {
  // Used as it is, without asking the host.
  initialBrand?: Readonly<BrandConfig>;
  children?: ReactNode;
}

// Nothing of the interface is shown until the brand is known; a failed load shows only the
// failure.
export function BrandProvider({ initialBrand, children }: BrandProviderProps) {
  const [load, setLoad] = useState<BrandLoad>(() =>
    initialBrandLoad(initialBrand, isDesktop(), defaultBrand),
  );
  const loading = load.kind === "loading";

  useEffect(() => (loading ? loadBrand(getBrandConfig, setLoad) : undefined), [loading]);

  switch (load.kind) {
    case "loading":
      return <div role="status" aria-label="正在加载品牌配置" />;
    case "failed":
      return <div role="alert">{load.message}</div>;
    case "ready":
      return <BrandContext.Provider value={load.brand}>{children}</BrandContext.Provider>;
  }
}

export function useBrand(): Readonly<BrandConfig> {
  const brand = useContext(BrandContext);
  if (brand === null) {
    throw new Error("useBrand must be used within BrandProvider");
  }
  return brand;
}
