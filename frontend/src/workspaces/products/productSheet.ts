// Reading a product spreadsheet, and what the user is told when it cannot be read.
import type { ProductRecord } from "../../products";
import { readSheetTable, type SheetLimits } from "../../foundation/export/sheetTable";
import { WorkbookError } from "../../foundation/export/zipGuard";
import { hasKnownHeader, isBlankRow, mapImportRows } from "./importMapping";

export const PRODUCT_SHEET_LIMITS: SheetLimits = {
  maxFileBytes: 20 * 1024 * 1024,
  maxUnpackedBytes: 200 * 1024 * 1024,
  maxEntries: 2_000,
  maxRows: 20_000,
};

export const UNREADABLE_SHEET = "表格读取失败，请检查首行字段名";

const PROBLEM_MESSAGES: Record<WorkbookError["problem"], string> = {
  "not-workbook": "表格读取失败：这不是 .xlsx 工作簿，请另存为 .xlsx 后导入",
  encrypted: "表格读取失败：工作簿设有密码或是旧版 .xls，请另存为无密码的 .xlsx 后导入",
  "too-large": "表格读取失败：表格过大（最多 20,000 行、解压后 200 MB），请分批导入",
  damaged: UNREADABLE_SHEET,
};

// Rows under a header row the import does not recognise: nothing could be mapped.
export class UnknownHeadersError extends Error {}

export function sheetErrorMessage(error: unknown): string {
  return error instanceof WorkbookError ? PROBLEM_MESSAGES[error.problem] : UNREADABLE_SHEET;
}

export async function productsFromSheet(
  bytes: Uint8Array,
  existing: readonly ProductRecord[],
  now: Date,
  limits: SheetLimits = PRODUCT_SHEET_LIMITS,
): Promise<ProductRecord[]> {
  const table = await readSheetTable(bytes, limits);
  if (!hasKnownHeader(table.headers) && table.rows.some((row) => !isBlankRow(row))) {
    throw new UnknownHeadersError("no known header");
  }
  return mapImportRows(table.rows, existing, now.getTime(), now.toISOString());
}

export function importStatus(saved: number, failed: number): string {
  return failed > 0 ? `已导入 ${saved} 个产品，${failed} 个失败` : `已导入 ${saved} 个产品`;
}
