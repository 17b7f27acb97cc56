// Interface zoom: the four offered sizes and their stored form.
import { FONT_SCALE_KEY } from "../storage/keys";

export { FONT_SCALE_KEY };

export const FONT_SCALES = [90, 100, 115, 130] as const;
export type FontScale = (typeof FONT_SCALES)[number];

export const DEFAULT_FONT_SCALE: FontScale = 100;

export function isFontScale(value: unknown): value is FontScale {
  return (FONT_SCALES as readonly unknown[]).includes(value);
}

// Only the exact decimal text of an offered size counts ("100.0" or " 100" do not); anything
// else, including nothing stored, is the default.
export function parseFontScale(text: string | null | undefined): FontScale {
  if (typeof text !== "string") return DEFAULT_FONT_SCALE;
  const match = FONT_SCALES.find((scale) => String(scale) === text);
  return match ?? DEFAULT_FONT_SCALE;
}

// The CSS zoom factor as decimal text: 115 → "1.15".
export function fontScaleFactor(scale: FontScale): string {
  return String(scale / 100);
}
