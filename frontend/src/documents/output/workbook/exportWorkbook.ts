// The workbook of a document as .xlsx bytes, built with the shared ExcelJS wrapper.
import { buildWorkbook } from "../../../foundation/export/excelWorkbook";
import type { DocumentPayload } from "../../model/payload";
import { fillDocumentWorkbook } from "./documentWorkbook";

export const XLSX_MIME = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

export function documentWorkbookBytes(document: DocumentPayload, now: Date = new Date()): Promise<Uint8Array> {
  return buildWorkbook((workbook) => fillDocumentWorkbook(workbook, document, now));
}
