// The file producers the editor's export flow calls: the A4 PDF and the workbook, named by
// the export file rule.
import type { DocumentExporter } from "../export/exporter";
import { registerDocumentExporter } from "../export/exporters";
import { exportFileName } from "./fileName";
import { documentPdfBytes, PDF_MIME } from "./pdf/exportPdf";
import { documentWorkbookBytes, XLSX_MIME } from "./workbook/exportWorkbook";

export const produceDocumentFile: DocumentExporter = async (payload, format) =>
  format === "pdf"
    ? { bytes: await documentPdfBytes(payload), fileName: exportFileName(payload, "pdf"), mime: PDF_MIME }
    : { bytes: await documentWorkbookBytes(payload), fileName: exportFileName(payload, "xlsx"), mime: XLSX_MIME };

// Both libraries load on the first export of their kind, so registering costs nothing.
export function registerDocumentOutputs(): void {
  registerDocumentExporter("pdf", produceDocumentFile);
  registerDocumentExporter("excel", produceDocumentFile);
}
