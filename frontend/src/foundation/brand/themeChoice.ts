import { themeKey } from "../storage/keys";
import { readStoredText, writeStoredText } from "../storage/storage";
import { FALLBACK_THEME, isThemeId, type ThemeId } from "./themes";

interface ThemedBrand {
  readonly tenantCode: string;
  readonly themeId: string;
}

// The theme the brand asks for; a brand naming no known theme gets the fallback.
export function brandThemeId(brand: ThemedBrand): ThemeId {
  return isThemeId(brand.themeId) ? brand.themeId : FALLBACK_THEME;
}

// The tenant's stored choice when it names a theme exactly, else the brand's theme. Storage
// that is blocked or unreadable counts as no choice.
export function chooseThemeId(brand: ThemedBrand): ThemeId {
  const stored = readStoredText(themeKey(brand.tenantCode));
  return isThemeId(stored) ? stored : brandThemeId(brand);
}

// Keeps the tenant's choice. False for an unknown id or when storage refuses the write.
export function storeThemeId(tenantCode: string, id: string): boolean {
  return isThemeId(id) && writeStoredText(themeKey(tenantCode), id);
}
