// The six fixed palettes. Every style of the interface reads these tokens as CSS custom
// properties on the root element, so a palette change recolours everything at once.

export const THEME_IDS = [
  "obsidian-cyan",
  "graphite-green",
  "bright-blue",
  "black-gold",
  "silver-red",
  "ocean-teal",
] as const;

export type ThemeId = (typeof THEME_IDS)[number];

export const FALLBACK_THEME: ThemeId = "graphite-green";

// Also the order in which the tokens are written onto the root element.
export const TOKEN_NAMES = [
  "surfaceApp",
  "surfaceShell",
  "surfacePanel",
  "surfaceRaised",
  "surfaceControl",
  "surfaceInput",
  "surfaceHover",
  "surfaceActive",
  "textPrimary",
  "textSecondary",
  "textMuted",
  "textInverse",
  "borderStrong",
  "borderBase",
  "borderSoft",
  "accent",
  "accentStrong",
  "accentSoft",
  "accentOn",
  "accentText",
  "danger",
  "dangerSoft",
  "success",
  "successSoft",
  "warning",
  "warningSoft",
  "focus",
  "shadow",
  "scrollbarThumb",
  "scrollbarTrack",
] as const;

export type TokenName = (typeof TOKEN_NAMES)[number];

export type ThemeTokens = Readonly<Record<TokenName, string>>;

export type ColorMode = "dark" | "light";

export interface ContrastPair {
  readonly foreground: TokenName;
  readonly background: TokenName;
}

export interface ThemePalette {
  readonly id: ThemeId;
  readonly tokens: ThemeTokens;
  readonly contrast: {
    readonly mode: ColorMode;
    readonly pairs: readonly ContrastPair[];
  };
}

// The foreground/background pairs whose contrast the palettes were designed against; documented
// here, not evaluated at run time.
export const CONTRAST_PAIRS: readonly ContrastPair[] = Object.freeze([
  Object.freeze({ foreground: "textPrimary", background: "surfaceApp" }),
  Object.freeze({ foreground: "textSecondary", background: "surfacePanel" }),
  Object.freeze({ foreground: "accentOn", background: "accent" }),
] as const);

export function isThemeId(value: unknown): value is ThemeId {
  return typeof value === "string" && (THEME_IDS as readonly string[]).includes(value);
}

// "surfaceApp" → "--surface-app".
export function tokenProperty(name: TokenName): string {
  return "--" + name.replace(/[A-Z]/g, (capital) => "-" + capital.toLowerCase());
}

function palette(id: ThemeId, mode: ColorMode, tokens: Record<TokenName, string>): ThemePalette {
  return Object.freeze({
    id,
    tokens: Object.freeze(tokens),
    contrast: Object.freeze({ mode, pairs: CONTRAST_PAIRS }),
  });
}

export const THEMES: Readonly<Record<ThemeId, ThemePalette>> = Object.freeze({
  "obsidian-cyan": palette("obsidian-cyan", "dark", {
    surfaceApp: "#070b10",
    surfaceShell: "#0d141a",
    surfacePanel: "#121c23",
    surfaceRaised: "#182630",
    surfaceControl: "#152129",
    surfaceInput: "#0a1218",
    surfaceHover: "#1c303a",
    surfaceActive: "#173844",
    textPrimary: "#edf7fa",
    textSecondary: "#b6c9cf",
    textMuted: "#839ba3",
    textInverse: "#061013",
    borderStrong: "#526e78",
    borderBase: "#344a53",
    borderSoft: "#22343c",
    accent: "#54d9f3",
    accentStrong: "#2bbad7",
    accentSoft: "#153a44",
    accentOn: "#061115",
    accentText: "#2bbad7",
    danger: "#ff7f86",
    dangerSoft: "#3b2027",
    success: "#62d6a6",
    successSoft: "#17372b",
    warning: "#f3bf67",
    warningSoft: "#3a2d17",
    focus: "#7ce7fb",
    shadow: "#000000",
    scrollbarThumb: "#416875",
    scrollbarTrack: "#0a1117",
  }),
  "graphite-green": palette("graphite-green", "dark", {
    surfaceApp: "#090e10",
    surfaceShell: "#10181b",
    surfacePanel: "#162125",
    surfaceRaised: "#1b282c",
    surfaceControl: "#172327",
    surfaceInput: "#0c1417",
    surfaceHover: "#213136",
    surfaceActive: "#17372f",
    textPrimary: "#e8f0f2",
    textSecondary: "#b5c4c6",
    textMuted: "#81949a",
    textInverse: "#071310",
    borderStrong: "#526b72",
    borderBase: "#32454c",
    borderSoft: "#25343a",
    accent: "#52e0b5",
    accentStrong: "#2cc992",
    accentSoft: "#15382f",
    accentOn: "#061411",
    accentText: "#2cc992",
    danger: "#f06f6f",
    dangerSoft: "#3a2022",
    success: "#52d69e",
    successSoft: "#17362b",
    warning: "#efb760",
    warningSoft: "#3a2c18",
    focus: "#6be8c1",
    shadow: "#000000",
    scrollbarThumb: "#41655f",
    scrollbarTrack: "#0c1417",
  }),
  "bright-blue": palette("bright-blue", "light", {
    surfaceApp: "#edf4fb",
    surfaceShell: "#f8fbff",
    surfacePanel: "#ffffff",
    surfaceRaised: "#f4f8fc",
    surfaceControl: "#e8f0f8",
    surfaceInput: "#ffffff",
    surfaceHover: "#dceafa",
    surfaceActive: "#cfe3f8",
    textPrimary: "#142536",
    textSecondary: "#3d5368",
    textMuted: "#52687d",
    textInverse: "#ffffff",
    borderStrong: "#7895af",
    borderBase: "#adc0d2",
    borderSoft: "#d5e1eb",
    accent: "#1377ce",
    accentStrong: "#0d5fa8",
    accentSoft: "#d8eafb",
    accentOn: "#ffffff",
    accentText: "#0d5fa8",
    danger: "#b4232f",
    dangerSoft: "#fbe1e4",
    success: "#18794e",
    successSoft: "#dcf2e6",
    warning: "#8a5a00",
    warningSoft: "#f8ebc7",
    focus: "#075fae",
    shadow: "#27445c",
    scrollbarThumb: "#7d9db8",
    scrollbarTrack: "#e4edf5",
  }),
  "black-gold": palette("black-gold", "dark", {
    surfaceApp: "#090909",
    surfaceShell: "#11110f",
    surfacePanel: "#191814",
    surfaceRaised: "#222019",
    surfaceControl: "#1d1b16",
    surfaceInput: "#0d0d0c",
    surfaceHover: "#2a271e",
    surfaceActive: "#3a3017",
    textPrimary: "#f3f0e8",
    textSecondary: "#c8c0ad",
    textMuted: "#968d78",
    textInverse: "#161006",
    borderStrong: "#756b52",
    borderBase: "#4b4536",
    borderSoft: "#302d25",
    accent: "#e6be65",
    accentStrong: "#c99a35",
    accentSoft: "#3a3018",
    accentOn: "#161006",
    accentText: "#c99a35",
    danger: "#f07b72",
    dangerSoft: "#3b211e",
    success: "#72c994",
    successSoft: "#1d3426",
    warning: "#e6be65",
    warningSoft: "#3a3018",
    focus: "#f2ce7c",
    shadow: "#000000",
    scrollbarThumb: "#70654b",
    scrollbarTrack: "#11100d",
  }),
  "silver-red": palette("silver-red", "light", {
    surfaceApp: "#f1f2f4",
    surfaceShell: "#fbfbfc",
    surfacePanel: "#ffffff",
    surfaceRaised: "#f6f7f8",
    surfaceControl: "#e9ebee",
    surfaceInput: "#ffffff",
    surfaceHover: "#e2e5e9",
    surfaceActive: "#f1dfe1",
    textPrimary: "#202327",
    textSecondary: "#4b5159",
    textMuted: "#646b74",
    textInverse: "#ffffff",
    borderStrong: "#8b929c",
    borderBase: "#b9bec5",
    borderSoft: "#d9dce1",
    accent: "#be3340",
    accentStrong: "#98232e",
    accentSoft: "#f6dfe2",
    accentOn: "#ffffff",
    accentText: "#98232e",
    danger: "#a5222e",
    dangerSoft: "#f7dfe2",
    success: "#27794f",
    successSoft: "#dff1e7",
    warning: "#8a5b00",
    warningSoft: "#f5e9c9",
    focus: "#a72834",
    shadow: "#343a40",
    scrollbarThumb: "#969da6",
    scrollbarTrack: "#e7e9ec",
  }),
  "ocean-teal": palette("ocean-teal", "dark", {
    surfaceApp: "#071112",
    surfaceShell: "#0c1b1d",
    surfacePanel: "#11262a",
    surfaceRaised: "#173238",
    surfaceControl: "#142a2e",
    surfaceInput: "#091719",
    surfaceHover: "#1b3b40",
    surfaceActive: "#17454a",
    textPrimary: "#e9f7f7",
    textSecondary: "#b2cdce",
    textMuted: "#7f9fa1",
    textInverse: "#041414",
    borderStrong: "#4f7376",
    borderBase: "#315155",
    borderSoft: "#203a3d",
    accent: "#48d8ce",
    accentStrong: "#25b9b0",
    accentSoft: "#153d3d",
    accentOn: "#041414",
    accentText: "#25b9b0",
    danger: "#f47b7d",
    dangerSoft: "#3c2225",
    success: "#55d59b",
    successSoft: "#17392c",
    warning: "#eab866",
    warningSoft: "#392d19",
    focus: "#6be5dd",
    shadow: "#000000",
    scrollbarThumb: "#3f7476",
    scrollbarTrack: "#091719",
  }),
});

export interface ThemeLabel {
  readonly id: ThemeId;
  readonly label: string;
}

// In the order the theme picker lists them.
export const THEME_LABELS: readonly ThemeLabel[] = Object.freeze([
  Object.freeze({ id: "bright-blue", label: "亮白蓝" }),
  Object.freeze({ id: "silver-red", label: "银灰红" }),
  Object.freeze({ id: "black-gold", label: "黑金" }),
  Object.freeze({ id: "obsidian-cyan", label: "曜石青" }),
  Object.freeze({ id: "graphite-green", label: "石墨绿" }),
  Object.freeze({ id: "ocean-teal", label: "深海青" }),
] as const);
