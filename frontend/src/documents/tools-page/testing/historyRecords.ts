// Records for the history tests: only what a row shows differs from the defaults.
import type { DocumentRecord } from "../../api/types";

export function historyRecord(extra: Partial<DocumentRecord> = {}): DocumentRecord {
  return {
    id: "doc-1",
    version: 1,
    toolId: "quotation",
    documentNumber: "QT-20261215-001",
    customerId: "",
    customerName: "Harbor Lane GmbH",
    currency: "USD",
    amount: 1200,
    status: "草稿",
    payload: "{}",
    createdAt: "2026-12-15T08:00:00Z",
    updatedAt: "2026-12-15T08:00:00Z",
    ...extra,
  };
}

// `count` records, the first one the most recently updated.
export function historyRecords(count: number): DocumentRecord[] {
  return Array.from({ length: count }, (_, i) =>
    historyRecord({
      id: `doc-${i + 1}`,
      documentNumber: `QT-${String(i + 1).padStart(3, "0")}`,
      updatedAt: `2026-12-15T08:${String(59 - i).padStart(2, "0")}:00Z`,
    }),
  );
}
