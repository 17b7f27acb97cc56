import type { DocumentPayload } from "../model/payload";
import { toolDefinition } from "../model/tools";

export type ExportKind = "pdf" | "xlsx";

// "{number}-{English title, spaces as dashes}.{ext}". The number is used as typed; the host
// cleans what a file system cannot take.
export function exportFileName(document: Pick<DocumentPayload, "toolId" | "documentNumber">, kind: ExportKind): string {
  const title = toolDefinition(document.toolId).titleEn.replaceAll(" ", "-");
  return `${document.documentNumber}-${title}.${kind}`;
}
