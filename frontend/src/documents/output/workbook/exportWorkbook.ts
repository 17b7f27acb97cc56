// Excel export of a document: built with the shared ExcelJS wrapper and saved by the host.
import { bytesToBase64 } from "../../../foundation/export/base64";
import { buildWorkbook } from "../../../foundation/export/excelWorkbook";
import type { DocumentPayload } from "../../model/payload";
import { exportFileName } from "../fileName";
import type { SaveFile } from "../pdf/exportPdf";
import { fillDocumentWorkbook } from "./documentWorkbook";

export const XLSX_MIME = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

export function documentWorkbookBytes(document: DocumentPayload, now: Date = new Date()): Promise<Uint8Array> {
  return buildWorkbook((workbook) => fillDocumentWorkbook(workbook, document, now));
}

// The saved file's path, or "" when the user cancelled the save dialog.
export async function exportDocumentWorkbook(document: DocumentPayload, save: SaveFile): Promise<string> {
  const bytes = await documentWorkbookBytes(document);
  return save(exportFileName(document, "xlsx"), XLSX_MIME, bytesToBase64(bytes));
}
