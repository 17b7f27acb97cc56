// The first worksheet of an .xlsx file as a table: row 1 gives the headers, every later row
// maps header → plain cell value (formula results, rich text and links flattened).
import type { CellValue, Worksheet } from "exceljs";

import { readWorkbook } from "./excelWorkbook";
import { checkWorkbookZip, WorkbookError, type ZipLimits } from "./zipGuard";

export type SheetScalar = string | number | boolean | Date;

export interface SheetTable {
  headers: string[];
  rows: Map<string, SheetScalar>[];
}

export interface SheetLimits extends ZipLimits {
  maxRows: number;
}

export function plainCell(value: CellValue | undefined): SheetScalar {
  if (value === null || value === undefined) return "";
  if (typeof value === "string" || typeof value === "number" || typeof value === "boolean") {
    return value;
  }
  if (value instanceof Date) return value;
  if ("richText" in value) return value.richText.map((run) => run.text).join("");
  if ("error" in value) return "";
  if ("hyperlink" in value) {
    const text = plainCell(value.text as CellValue);
    return text === "" ? value.hyperlink : text;
  }
  if ("formula" in value || "sharedFormula" in value) {
    return plainCell((value as { result?: CellValue }).result);
  }
  return "";
}

function headerText(value: CellValue): string {
  const plain = plainCell(value);
  return plain instanceof Date ? plain.toISOString() : String(plain).trim();
}

function columnsOf(sheet: Worksheet): Map<number, string> {
  const columns = new Map<number, string>();
  const seen = new Set<string>();
  sheet.getRow(1).eachCell({ includeEmpty: false }, (cell, column) => {
    const header = headerText(cell.value);
    // With a repeated header, the leftmost column counts.
    if (header !== "" && !seen.has(header)) {
      seen.add(header);
      columns.set(column, header);
    }
  });
  return columns;
}

export async function readSheetTable(bytes: Uint8Array, limits: SheetLimits): Promise<SheetTable> {
  const names = await checkWorkbookZip(bytes, limits);
  if (!names.includes("xl/workbook.xml")) throw new WorkbookError("not-workbook", "no workbook part");
  let workbook;
  try {
    workbook = await readWorkbook(bytes);
  } catch {
    throw new WorkbookError("damaged", "workbook does not load");
  }
  const sheet = workbook.worksheets[0];
  if (!sheet) return { headers: [], rows: [] };
  if (sheet.actualRowCount - 1 > limits.maxRows) throw new WorkbookError("too-large", "too many rows");
  const columns = columnsOf(sheet);
  const rows: Map<string, SheetScalar>[] = [];
  for (let index = 2; index <= sheet.rowCount; index++) {
    const row = sheet.getRow(index);
    rows.push(new Map([...columns].map(([column, header]) => [header, plainCell(row.getCell(column).value)])));
  }
  return { headers: [...columns.values()], rows };
}
