// Completes a customer record read from the host or browser storage: older records lack the
// pin time, the follow-up details and the per-message fields added later.
import type { CustomerCommunication, CustomerFollowUp, CustomerRecord } from "../api/types";

type Loose<T> = { [K in keyof T]?: T[K] | null };

function followUpOf(value: Loose<CustomerFollowUp> | null | undefined): CustomerFollowUp | null {
  if (!value || !value.scheduledAt) {
    return null;
  }
  return {
    scheduledAt: value.scheduledAt,
    note: value.note ?? "",
    completedAt: value.completedAt ?? "",
  };
}

function communicationOf(entry: CustomerCommunication): CustomerCommunication {
  const loose = entry as Loose<CustomerCommunication>;
  return {
    ...entry,
    originalContent: loose.originalContent ?? "",
    aiSummary: loose.aiSummary ?? loose.summary ?? "",
    note: loose.note ?? "",
  };
}

export function normalizeCustomer(record: CustomerRecord): CustomerRecord {
  const loose = record as Loose<CustomerRecord>;
  return {
    ...record,
    pinnedAt: loose.pinnedAt ?? "",
    followUp: followUpOf(loose.followUp),
    communications: Array.isArray(loose.communications)
      ? loose.communications.map(communicationOf)
      : [],
  };
}
