// Cell styles of the document workbooks: the table style (header and body variants) and the
// band, in the palette's colours.
import type { Border, Borders, Cell, Font, Row, Worksheet } from "exceljs";

import { PALETTE } from "../palette";

const argb = (hex: string) => `FF${hex.slice(1).toUpperCase()}`;

export const COLOURS = {
  line: argb(PALETTE.line),
  ink: argb(PALETTE.ink),
  panel: argb(PALETTE.panel),
  white: "FFFFFFFF",
  body: "FF1B282C",
  band: "FF34464B",
  figure: argb(PALETTE.figure),
} as const;

export const FONT_NAME = "Microsoft YaHei";

export const font = (size: number, colour: string, bold = false): Partial<Font> => ({
  name: FONT_NAME,
  size,
  bold,
  color: { argb: colour },
});

const edge = (style: "thin" | "medium"): Partial<Border> => ({ style, color: { argb: COLOURS.line } });

export const solid = (colour: string) => ({ type: "pattern" as const, pattern: "solid" as const, fgColor: { argb: colour } });

export type Variant = "header" | "body";

// Columns 1 to `columns` of `row` as one table row.
export function tableStyle(row: Row, columns: number, variant: Variant): void {
  for (let column = 1; column <= columns; column += 1) {
    const cell = row.getCell(column);
    const borders: Partial<Borders> = { top: edge("thin"), bottom: edge("thin"), left: edge("thin"), right: edge("thin") };
    if (column === 1) borders.left = edge("medium");
    if (column === columns) borders.right = edge("medium");
    if (variant === "header") {
      borders.top = edge("medium");
      borders.bottom = edge("medium");
      cell.fill = solid(COLOURS.ink);
      cell.font = font(10, COLOURS.white, true);
    } else {
      cell.font = font(10, COLOURS.body);
    }
    cell.border = borders;
    cell.alignment = { vertical: "middle", horizontal: column === 4 ? "left" : "center", wrapText: true };
  }
}

// Columns `from` to `to` of `row` as one framed band without inner rules.
export function band(row: Row, from: number, to: number, fill: string = COLOURS.panel): void {
  for (let column = from; column <= to; column += 1) {
    const cell = row.getCell(column);
    cell.fill = solid(fill);
    const borders: Partial<Borders> = { top: edge("medium"), bottom: edge("medium") };
    if (column === from) borders.left = edge("medium");
    if (column === to) borders.right = edge("medium");
    cell.border = borders;
  }
}

export function mediumBottom(row: Row, columns: number): void {
  for (let column = 1; column <= columns; column += 1) {
    const cell = row.getCell(column);
    cell.border = { ...cell.border, bottom: edge("medium") };
  }
}

// Merges columns `from` to `to` of row `r` and returns the cell that holds the value.
export function merged(sheet: Worksheet, r: number, from: number, to: number): Cell {
  if (to > from) sheet.mergeCells(r, from, r, to);
  return sheet.getRow(r).getCell(from);
}

// Characters above U+00FF take two columns.
function lineWidth(line: string): number {
  let width = 0;
  for (const char of line) width += char.codePointAt(0)! > 255 ? 2 : 1;
  return width;
}

// Row height in points for `texts` wrapped at `perLine` characters: 15 per line plus 12, at
// most 180, at least `minimum`.
export function estimateRowHeight(texts: readonly string[], perLine: number, minimum: number): number {
  if (texts.length === 0) return minimum;
  const lines = Math.max(
    ...texts.map((text) => text.split("\n").reduce((sum, line) => sum + Math.max(1, Math.ceil(lineWidth(line) / perLine)), 0)),
  );
  return Math.max(minimum, Math.min(180, lines * 15 + 12));
}
