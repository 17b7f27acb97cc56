// Debian's tools that read the written files back: poppler-utils for PDFs, openpyxl and
// LibreOffice (through read_workbook.py) for workbooks.
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const ARTIFACTS = path.resolve(HERE, "../../../../../test-artifacts/documents");
// Debian's interpreter, where python3-openpyxl lives.
const PYTHON = "/usr/bin/python3";

export function artifactsDir(): string {
  mkdirSync(ARTIFACTS, { recursive: true });
  return ARTIFACTS;
}

const run = (command: string, args: string[]) => execFileSync(command, args, { encoding: "utf8", maxBuffer: 64 << 20 });

export const pdfText = (file: string) => run("pdftotext", ["-layout", file, "-"]);
// The text of each page, split at form feeds.
export const pdfPages = (file: string) => pdfText(file).split("\f").filter((page) => page.trim() !== "");

export function pdfInfo(file: string): Record<string, string> {
  const info: Record<string, string> = {};
  for (const line of run("pdfinfo", [file]).split("\n")) {
    const at = line.indexOf(":");
    if (at > 0) info[line.slice(0, at).trim()] = line.slice(at + 1).trim();
  }
  return info;
}

export interface PdfWord {
  text: string;
  xMin: number;
  xMax: number;
  y: number;
}

// The words of one page with their positions in points, in reading order.
export function pdfWords(file: string, page: number): PdfWord[] {
  const html = run("pdftotext", ["-f", String(page), "-l", String(page), "-bbox", file, "-"]);
  return [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g)].map((m) => ({
    text: m[4],
    xMin: Number(m[1]),
    xMax: Number(m[3]),
    y: Number(m[2]),
  }));
}

export interface PdfFontRow {
  name: string;
  type: string;
  embedded: boolean;
  subset: boolean;
}

export function pdfFontList(file: string): PdfFontRow[] {
  return run("pdffonts", [file])
    .split("\n")
    .slice(2)
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const fields = line.trim().split(/\s+/);
      // name, type (one or more words), encoding, emb, sub, uni, object, id
      const [emb, sub] = fields.slice(-5, -3);
      return { name: fields[0], type: fields.slice(1, -6).join(" "), embedded: emb === "yes", subset: sub === "yes" };
    });
}

// The first page as a PNG beside the PDF, for a person to look at.
export function firstPagePng(file: string): string {
  const base = file.replace(/\.pdf$/, "-page1");
  run("pdftoppm", ["-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", file, base]);
  return `${base}.png`;
}

export interface CellReading {
  value: unknown;
  formula: string | null;
  cached: unknown;
  numFmt: string;
  font: { name: string; size: number; bold: boolean; color: string | null };
  fill: string | null;
  border: Record<"left" | "right" | "top" | "bottom", string | null>;
  wrap: boolean;
  vertical: string | null;
}

export interface WorkbookReading {
  sheets: string[];
  creator: string;
  title: string;
  freeze: string;
  merged: string[];
  printArea: string[];
  printTitleRows: string;
  footer: string;
  paperSize: number;
  orientation: string;
  fitToPage: boolean;
  fitToWidth: number;
  fitToHeight: number;
  margins: Record<string, number>;
  rowHeights: Record<string, number>;
  columnWidths: Record<string, number>;
  cells: Record<string, CellReading>;
  pictures: { kind: string; col: number; colOff: number; row: number; rowOff: number; cx: number; cy: number }[];
  media: string[];
}

const SCRIPT = path.join(HERE, "read_workbook.py");

export function readWorkbooks(files: string[]): WorkbookReading[] {
  return JSON.parse(run(PYTHON, [SCRIPT, "read", ...files])) as WorkbookReading[];
}

// Each file's first sheet as LibreOffice computes it, after the given cell changes
// ("B8=200"); grid[row - 1][column - 1].
export function recalculated(outDir: string, files: { file: string; changes?: string[] }[]): unknown[][][] {
  const specs = files.map(({ file, changes = [] }) => `${file}:${changes.join(",")}`);
  return JSON.parse(run(PYTHON, [SCRIPT, "recalc", outDir, ...specs])) as unknown[][][];
}
