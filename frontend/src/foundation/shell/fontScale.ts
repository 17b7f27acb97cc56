// Interface zoom: the four offered sizes and their stored form.
import { FONT_SCALE_KEY } from "../storage/keys";

export { FONT_SCALE_KEY };

export const FONT_SCALES = [90, 100, 115, 130] as const;
export type FontScale = (typeof FONT_SCALES)[number];

export const DEFAULT_FONT_SCALE: FontScale = 100;

export function isFontScale(value: unknown): value is FontScale {
  return (FONT_SCALES as readonly unknown[]).includes(value);
}

// Only the exact decimal text of an offered size counts ("100.0" or " 100" do not).
export function parseFontScale(text: string | null | undefined): FontScale {
  if (typeof text !== "string") return DEFAULT_FONT_SCALE;
  const match = FONT_SCALES.find((scale) => String(scale) === text);
  return match ?? DEFAULT_FONT_SCALE;
}

// Storage that is blocked or throws reads as the default.
export function readStoredFontScale(storage: () => Storage | undefined): FontScale {
  try {
    return parseFontScale(storage()?.getItem(FONT_SCALE_KEY));
  } catch {
    return DEFAULT_FONT_SCALE;
  }
}

// Returns false when the value could not be stored; never throws.
export function writeStoredFontScale(
  storage: () => Storage | undefined,
  scale: FontScale,
): boolean {
  if (!isFontScale(scale)) return false;
  try {
    const target = storage();
    if (!target) return false;
    target.setItem(FONT_SCALE_KEY, String(scale));
    return true;
  } catch {
    return false;
  }
}

// The CSS zoom factor as decimal text: 115 → "1.15".
export function fontScaleFactor(scale: FontScale): string {
  return String(scale / 100);
}
