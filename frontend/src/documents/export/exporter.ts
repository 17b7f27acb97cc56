// The contract between the editor's export flow and the file producers (PDF and Excel). A
// producer lays the document out and returns the file; the flow saves it through the host's
// save dialog, saves the record before and after, and shows the messages.
import type { DocumentPayload } from "../model/payload";

export type ExportFormat = "pdf" | "excel";

export interface ExportedFile {
  bytes: Uint8Array;
  // Suggested name for the save dialog, extension included.
  fileName: string;
  mime: string;
}

// Rejects with an Error whose message the editor shows; must not touch the host itself.
export type DocumentExporter = (payload: DocumentPayload, format: ExportFormat) => Promise<ExportedFile>;

export const EXPORT_FORMAT_LABELS: Readonly<Record<ExportFormat, string>> = Object.freeze({
  pdf: "PDF",
  excel: "Excel",
});
