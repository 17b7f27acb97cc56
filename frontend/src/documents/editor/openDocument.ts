// What a document window starts from: a new document, an opened record or a document derived
// from a source record. Failures leave the new document and say why.
import { failureText } from "../../foundation/bridge/errorText";
import type { DocumentRecord } from "../api/types";
import { deriveDocumentPayload } from "../model/derive";
import { parseDocumentPayload } from "../model/parse";
import type { DocumentPayload } from "../model/payload";
import type { Provenance } from "../model/record";
import type { DocumentToolId, RelationType } from "../model/tools";

export const LOAD_FAILED = "单据记录加载失败";

export interface OpenRequest {
  toolId: DocumentToolId;
  recordId: string;
  sourceRecordId: string;
  relationType: "" | RelationType;
}

export interface OpenResult {
  document?: DocumentPayload;
  existing?: DocumentRecord;
  provenance?: Provenance;
  saved: boolean;
  status: string;
}

export type OpenKind = "new" | "record" | "derive";

export function openKind(request: OpenRequest): OpenKind {
  if (request.toolId === "margin-guard") return "new";
  if (request.recordId) return "record";
  if (request.sourceRecordId && request.relationType) return "derive";
  return "new";
}

async function openRecord(request: OpenRequest, get: (id: string) => Promise<DocumentRecord>): Promise<OpenResult> {
  const record = await get(request.recordId);
  const document = parseDocumentPayload(record.payload, record.toolId);
  const relationType = record.relationType;
  const provenance: Provenance | undefined =
    record.sourceDocumentId && (relationType === "duplicate" || relationType === "conversion")
      ? { sourceDocumentId: record.sourceDocumentId, relationType }
      : undefined;
  return { document, existing: record, provenance, saved: true, status: "" };
}

async function deriveRecord(request: OpenRequest, get: (id: string) => Promise<DocumentRecord>): Promise<OpenResult> {
  const source = await get(request.sourceRecordId);
  const relation = request.relationType as RelationType;
  const document = deriveDocumentPayload(parseDocumentPayload(source.payload, source.toolId), request.toolId, relation);
  return { document, provenance: { sourceDocumentId: source.id, relationType: relation }, saved: false, status: "" };
}

// Null for a new document (nothing to read).
export async function openDocument(
  request: OpenRequest,
  get: (id: string) => Promise<DocumentRecord>,
): Promise<OpenResult | null> {
  const kind = openKind(request);
  if (kind === "new") return null;
  try {
    return await (kind === "record" ? openRecord(request, get) : deriveRecord(request, get));
  } catch (error) {
    return { saved: true, status: failureText(error, LOAD_FAILED) };
  }
}
