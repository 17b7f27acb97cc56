import { useState } from "react";

import { useBrand } from "../brand/BrandProvider";

// The brand's logo, or its short mark when there is no logo or the logo failed to load. A
// failure is remembered only for the address that failed.
export function BrandMark({ className }: { className: string }) {
  const brand = useBrand();
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const showLogo = brand.logoUrl !== "" && brand.logoUrl !== failedUrl;
  return (
    <span className={className} aria-hidden="true">
      {showLogo ? (
        <img src={brand.logoUrl} alt="" onError={() => setFailedUrl(brand.logoUrl)} />
      ) : (
        <span className="brand-mark-text">{brand.shortMark}</span>
      )}
    </span>
  );
}
