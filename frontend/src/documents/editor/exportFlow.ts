// Export of one document: save a draft when needed, produce the file, let the user save it,
// then save the record again as final. The host and the editor state are reached only
// through the steps, so the flow itself is plain and testable.
import { bytesToBase64 } from "../../foundation/export/base64";
import { failureText } from "../../foundation/bridge/errorText";
import type { DocumentRecord } from "../api/types";
import { EXPORT_FORMAT_LABELS, type ExportedFile, type ExportFormat } from "../export/exporter";

export const EXPORT_CANCELLED = "已取消导出";
export const EXPORT_FAILED = "导出失败，请重试";

export type ExportOutcome = "exported" | "cancelled" | "failed";

export interface ExportSteps {
  format: ExportFormat;
  // The record the final save is based on when no draft save is needed.
  existing: DocumentRecord | null;
  // No record yet, or changes since the last save.
  needsDraft: boolean;
  // The editor's draft save (its messages included); null where nothing is stored.
  saveDraft: () => Promise<DocumentRecord | null>;
  // The final save based on `basedOn`; marks the editor saved.
  saveFinal: (basedOn: DocumentRecord | null) => Promise<void>;
  produce: () => Promise<ExportedFile>;
  // The host's save dialog: the written path, or "" when the user cancelled.
  saveFile: (name: string, mime: string, base64: string) => Promise<string>;
  report: (message: string) => void;
}

export function exportingMessage(format: ExportFormat): string {
  return `正在生成 ${EXPORT_FORMAT_LABELS[format]}…`;
}

export function exportedMessage(format: ExportFormat): string {
  return `${EXPORT_FORMAT_LABELS[format]} 已生成`;
}

export async function runExport(steps: ExportSteps): Promise<ExportOutcome> {
  steps.report(exportingMessage(steps.format));
  try {
    const basedOn = steps.needsDraft ? await steps.saveDraft() : steps.existing;
    const file = await steps.produce();
    const path = await steps.saveFile(file.fileName, file.mime, bytesToBase64(file.bytes));
    if (path === "") {
      steps.report(EXPORT_CANCELLED);
      return "cancelled";
    }
    await steps.saveFinal(basedOn);
    steps.report(exportedMessage(steps.format));
    return "exported";
  } catch (error) {
    steps.report(failureText(error, EXPORT_FAILED));
    return "failed";
  }
}
