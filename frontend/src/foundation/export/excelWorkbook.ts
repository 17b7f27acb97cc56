// The one way to ExcelJS. The library is large, so it is fetched as its own chunk the first
// time a workbook is made, and only once.
import type { Workbook } from "exceljs";

type ExcelJs = typeof import("exceljs");

let loading: Promise<ExcelJs> | undefined;

export function loadExcelJs(): Promise<ExcelJs> {
  loading ??= import("exceljs").then(
    (module) => ((module as { default?: ExcelJs }).default ?? module) as ExcelJs,
  );
  return loading;
}

// A new workbook filled by `fill`, as the bytes of an .xlsx file.
export async function buildWorkbook(fill: (workbook: Workbook) => void): Promise<Uint8Array> {
  const excel = await loadExcelJs();
  const workbook = new excel.Workbook();
  fill(workbook);
  const buffer = await workbook.xlsx.writeBuffer();
  return new Uint8Array(buffer as ArrayBuffer);
}

// Reads .xlsx bytes back, for checking what was written.
export async function readWorkbook(bytes: Uint8Array): Promise<Workbook> {
  const excel = await loadExcelJs();
  const workbook = new excel.Workbook();
  await workbook.xlsx.load(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);
  return workbook;
}
