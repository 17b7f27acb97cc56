// Where the file producers are plugged in. A format without a producer fails the export with
// EXPORT_UNAVAILABLE instead of pretending a file was written.
import type { DocumentExporter, ExportFormat } from "./exporter";

export const EXPORT_UNAVAILABLE = "该导出格式暂不可用";

const producers: Partial<Record<ExportFormat, DocumentExporter>> = {};

export function registerDocumentExporter(format: ExportFormat, exporter: DocumentExporter): void {
  producers[format] = exporter;
}

// The exporter the editor uses: dispatches on the format.
export const exportDocumentFile: DocumentExporter = (payload, format) => {
  const producer = producers[format];
  if (!producer) return Promise.reject(new Error(EXPORT_UNAVAILABLE));
  return producer(payload, format);
};
