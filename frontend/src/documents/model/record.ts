// The record handed to the store for one save of a payload. The store assigns id, version and
// times; an existing record's version and updatedAt are the token it checks against.
import type { DocumentRecord } from "../api/types";
import type { DocumentPayload } from "./payload";
import type { RelationType } from "./tools";

export const DRAFT_STATUS = "草稿";
export const FINAL_STATUS = "已定稿";
export const VOID_STATUS = "已作废";

export type DocumentStatus = typeof DRAFT_STATUS | typeof FINAL_STATUS | typeof VOID_STATUS;

export interface Provenance {
  sourceDocumentId: string;
  relationType: RelationType;
}

function provenanceOf(
  provenance: Provenance | null | undefined,
  existing: DocumentRecord | null | undefined,
): Partial<Provenance> {
  if (provenance) return provenance;
  const { sourceDocumentId, relationType } = existing ?? {};
  return { sourceDocumentId, relationType: relationType as RelationType | undefined };
}

export function buildDocumentRecord(
  payload: DocumentPayload,
  amount: number,
  existing?: DocumentRecord | null,
  status: DocumentStatus = DRAFT_STATUS,
  provenance?: Provenance | null,
): DocumentRecord {
  const { sourceDocumentId, relationType } = provenanceOf(provenance, existing);
  const record: DocumentRecord = {
    id: existing?.id ?? "",
    version: existing?.version ?? 0,
    toolId: payload.toolId,
    documentNumber: payload.documentNumber,
    customerId: payload.buyer.customerId ?? "",
    customerName: payload.buyer.company,
    currency: payload.currency,
    amount,
    status,
    payload: JSON.stringify(payload),
    createdAt: existing?.createdAt ?? "",
    updatedAt: existing?.updatedAt ?? "",
  };
  // The host leaves empty provenance out of its JSON; so does the interface.
  if (sourceDocumentId) record.sourceDocumentId = sourceDocumentId;
  if (relationType) record.relationType = relationType;
  return record;
}
