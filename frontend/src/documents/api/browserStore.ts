// Browser-mode document store: one stored version per record, most recently saved first.
// Writes are unguarded so that a full store fails the save the user asked for.
import { nowIso, randomId } from "../../foundation/bridge/clock";
import { DOCUMENT_RECORDS_KEY } from "../../foundation/storage/keys";
import { readStoredList, writeStoredJsonUnguarded } from "../../foundation/storage/storage";
import type { DocumentRecord } from "./types";

export const DOCUMENT_NOT_FOUND = "未找到这条单据记录";

export function listStoredDocuments(): DocumentRecord[] {
  return readStoredList<DocumentRecord>(DOCUMENT_RECORDS_KEY);
}

export function getStoredDocument(id: string, version: number): DocumentRecord {
  // Only one version is kept, so only "latest" and version 1 can be answered.
  if (version <= 0 || version === 1) {
    const record = listStoredDocuments().find((entry) => entry.id === id);
    if (record) {
      return record;
    }
  }
  throw new Error(DOCUMENT_NOT_FOUND);
}

export function saveStoredDocument(record: DocumentRecord): DocumentRecord {
  const now = nowIso();
  const stored: DocumentRecord = {
    ...record,
    id: record.id || randomId(),
    version: record.version || 1,
    createdAt: record.createdAt || now,
    updatedAt: now,
  };
  const others = listStoredDocuments().filter((entry) => entry.id !== stored.id);
  writeStoredJsonUnguarded(DOCUMENT_RECORDS_KEY, [stored, ...others]);
  return stored;
}
