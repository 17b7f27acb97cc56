import { describe, expect, it } from "vitest";

import {
  FALLBACK_THEME,
  THEME_IDS,
  THEME_LABELS,
  THEMES,
  TOKEN_NAMES,
  isThemeId,
  tokenProperty,
  type TokenName,
} from "./themes";

// A second, independent copy of the palettes in the layout the designers hand over; the
// comparison below catches a mistyped digit in either copy.
const PALETTE_TABLE = `
| token | CSS property | obsidian-cyan | graphite-green | bright-blue | black-gold | silver-red | ocean-teal |
| (mode) | color-scheme | dark | dark | light | dark | light | dark |
| surfaceApp | --surface-app | #070b10 | #090e10 | #edf4fb | #090909 | #f1f2f4 | #071112 |
| surfaceShell | --surface-shell | #0d141a | #10181b | #f8fbff | #11110f | #fbfbfc | #0c1b1d |
| surfacePanel | --surface-panel | #121c23 | #162125 | #ffffff | #191814 | #ffffff | #11262a |
| surfaceRaised | --surface-raised | #182630 | #1b282c | #f4f8fc | #222019 | #f6f7f8 | #173238 |
| surfaceControl | --surface-control | #152129 | #172327 | #e8f0f8 | #1d1b16 | #e9ebee | #142a2e |
| surfaceInput | --surface-input | #0a1218 | #0c1417 | #ffffff | #0d0d0c | #ffffff | #091719 |
| surfaceHover | --surface-hover | #1c303a | #213136 | #dceafa | #2a271e | #e2e5e9 | #1b3b40 |
| surfaceActive | --surface-active | #173844 | #17372f | #cfe3f8 | #3a3017 | #f1dfe1 | #17454a |
| textPrimary | --text-primary | #edf7fa | #e8f0f2 | #142536 | #f3f0e8 | #202327 | #e9f7f7 |
| textSecondary | --text-secondary | #b6c9cf | #b5c4c6 | #3d5368 | #c8c0ad | #4b5159 | #b2cdce |
| textMuted | --text-muted | #839ba3 | #81949a | #52687d | #968d78 | #646b74 | #7f9fa1 |
| textInverse | --text-inverse | #061013 | #071310 | #ffffff | #161006 | #ffffff | #041414 |
| borderStrong | --border-strong | #526e78 | #526b72 | #7895af | #756b52 | #8b929c | #4f7376 |
| borderBase | --border-base | #344a53 | #32454c | #adc0d2 | #4b4536 | #b9bec5 | #315155 |
| borderSoft | --border-soft | #22343c | #25343a | #d5e1eb | #302d25 | #d9dce1 | #203a3d |
| accent | --accent | #54d9f3 | #52e0b5 | #1377ce | #e6be65 | #be3340 | #48d8ce |
| accentStrong | --accent-strong | #2bbad7 | #2cc992 | #0d5fa8 | #c99a35 | #98232e | #25b9b0 |
| accentSoft | --accent-soft | #153a44 | #15382f | #d8eafb | #3a3018 | #f6dfe2 | #153d3d |
| accentOn | --accent-on | #061115 | #061411 | #ffffff | #161006 | #ffffff | #041414 |
| accentText | --accent-text | #2bbad7 | #2cc992 | #0d5fa8 | #c99a35 | #98232e | #25b9b0 |
| danger | --danger | #ff7f86 | #f06f6f | #b4232f | #f07b72 | #a5222e | #f47b7d |
| dangerSoft | --danger-soft | #3b2027 | #3a2022 | #fbe1e4 | #3b211e | #f7dfe2 | #3c2225 |
| success | --success | #62d6a6 | #52d69e | #18794e | #72c994 | #27794f | #55d59b |
| successSoft | --success-soft | #17372b | #17362b | #dcf2e6 | #1d3426 | #dff1e7 | #17392c |
| warning | --warning | #f3bf67 | #efb760 | #8a5a00 | #e6be65 | #8a5b00 | #eab866 |
| warningSoft | --warning-soft | #3a2d17 | #3a2c18 | #f8ebc7 | #3a3018 | #f5e9c9 | #392d19 |
| focus | --focus | #7ce7fb | #6be8c1 | #075fae | #f2ce7c | #a72834 | #6be5dd |
| shadow | --shadow | #000000 | #000000 | #27445c | #000000 | #343a40 | #000000 |
| scrollbarThumb | --scrollbar-thumb | #416875 | #41655f | #7d9db8 | #70654b | #969da6 | #3f7476 |
| scrollbarTrack | --scrollbar-track | #0a1117 | #0c1417 | #e4edf5 | #11100d | #e7e9ec | #091719 |
`;

interface Table {
  themeIds: string[];
  modes: string[];
  rows: { token: string; property: string; values: string[] }[];
}

function parseTable(text: string): Table {
  const lines = text
    .trim()
    .split("\n")
    .map((line) =>
      line
        .trim()
        .replace(/^\||\|$/g, "")
        .split("|")
        .map((cell) => cell.trim()),
    );
  const [header, modeRow, ...rows] = lines;
  return {
    themeIds: header.slice(2),
    modes: modeRow.slice(2),
    rows: rows.map(([token, property, ...values]) => ({ token, property, values })),
  };
}

const table = parseTable(PALETTE_TABLE);

describe("palettes", () => {
  it("lists the themes in the fixed order", () => {
    expect([...THEME_IDS]).toEqual(table.themeIds);
    expect(Object.keys(THEMES)).toEqual(table.themeIds);
  });

  it("lists the tokens in the fixed order", () => {
    expect([...TOKEN_NAMES]).toEqual(table.rows.map((row) => row.token));
  });

  it.each(table.themeIds.map((id, column) => [id, column] as const))(
    "%s carries every token value",
    (id, column) => {
      expect(isThemeId(id)).toBe(true);
      const theme = THEMES[id as keyof typeof THEMES];
      expect(theme.id).toBe(id);
      expect(theme.contrast.mode).toBe(table.modes[column]);
      expect(Object.keys(theme.tokens)).toEqual([...TOKEN_NAMES]);
      for (const row of table.rows) {
        expect(theme.tokens[row.token as TokenName], `${id} ${row.token}`).toBe(row.values[column]);
      }
    },
  );

  it("writes every value as # and six hexadecimal digits", () => {
    for (const theme of Object.values(THEMES)) {
      for (const value of Object.values(theme.tokens)) {
        expect(value).toMatch(/^#[0-9a-f]{6}$/);
      }
    }
  });

  it("checks the same three contrast pairs for every theme", () => {
    for (const theme of Object.values(THEMES)) {
      expect(theme.contrast.pairs).toEqual([
        { foreground: "textPrimary", background: "surfaceApp" },
        { foreground: "textSecondary", background: "surfacePanel" },
        { foreground: "accentOn", background: "accent" },
      ]);
    }
  });

  it("cannot be changed at run time", () => {
    const theme = THEMES["bright-blue"];
    expect(Object.isFrozen(THEMES)).toBe(true);
    expect(Object.isFrozen(theme)).toBe(true);
    expect(Object.isFrozen(theme.tokens)).toBe(true);
    expect(Object.isFrozen(theme.contrast)).toBe(true);
  });

  it("falls back to graphite-green", () => {
    expect(FALLBACK_THEME).toBe("graphite-green");
  });
});

describe("tokenProperty", () => {
  it.each(table.rows.map((row) => [row.token, row.property] as const))("%s → %s", (token, want) => {
    expect(tokenProperty(token as TokenName)).toBe(want);
  });
});

describe("isThemeId", () => {
  it.each([
    ["ocean-teal", true],
    ["Ocean-Teal", false],
    [" ocean-teal", false],
    ["ocean-blue", false],
    ["", false],
    [undefined, false],
    [42, false],
  ] as const)("%j → %s", (value, want) => {
    expect(isThemeId(value)).toBe(want);
  });
});

describe("THEME_LABELS", () => {
  it("names every theme once, in picker order", () => {
    expect(THEME_LABELS).toEqual([
      { id: "bright-blue", label: "亮白蓝" },
      { id: "silver-red", label: "银灰红" },
      { id: "black-gold", label: "黑金" },
      { id: "obsidian-cyan", label: "曜石青" },
      { id: "graphite-green", label: "石墨绿" },
      { id: "ocean-teal", label: "深海青" },
    ]);
  });
});
