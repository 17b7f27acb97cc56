import {
  createContext,
  useCallback,
  useContext,
  useLayoutEffect,
  useMemo,
  useState,
  type ReactNode,
} from "react";

import { applyTheme } from "./applyTheme";
import { useBrand } from "./BrandProvider";
import { chooseThemeId, storeThemeId } from "./themeChoice";
import { THEMES, isThemeId, type ThemeId, type ThemePalette } from "./themes";

export interface BrandThemeValue {
  readonly themeId: ThemeId;
  readonly theme: ThemePalette;
  // True when id is a theme and the choice was stored; the theme then changes at once. False
  // (and no change) for an unknown id or when storage refuses the write.
  readonly setThemeId: (id: string) => boolean;
}

const BrandThemeContext = createContext<BrandThemeValue | null>(null);

// Keeps the document root coloured with the active palette and hands back the root as it was
// when the theme changes again or this goes away.
export function BrandTheme({ children }: { children?: ReactNode }) {
  const brand = useBrand();
  const [themeId, setActiveThemeId] = useState<ThemeId>(() => chooseThemeId(brand));
  const theme = THEMES[themeId];

  // Before paint, so no frame shows the previous palette.
  useLayoutEffect(() => applyTheme(document.documentElement, theme), [theme]);

  const setThemeId = useCallback(
    (id: string) => {
      if (!isThemeId(id) || !storeThemeId(brand.tenantCode, id)) return false;
      setActiveThemeId(id);
      return true;
    },
    [brand.tenantCode],
  );

  const value = useMemo(() => ({ themeId, theme, setThemeId }), [themeId, theme, setThemeId]);
  return <BrandThemeContext.Provider value={value}>{children}</BrandThemeContext.Provider>;
}

export function useBrandTheme(): BrandThemeValue {
  const value = useContext(BrandThemeContext);
  if (value === null) {
    throw new Error("useBrandTheme must be used within BrandTheme");
  }
  return value;
}
