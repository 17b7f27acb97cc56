// The business-status form: what it starts from and the fields it saves.
import type { CustomerRecord } from "../api/types";

// Numbers are kept as typed until saved.
export interface StatusDraft {
  stage: string;
  estimatedPurchaseAmount: string;
  currency: string;
  orderCount: string;
  cumulativeRevenue: string;
  customerValue: string;
  riskLevel: string;
  notes: string;
}

export type StatusFields = Pick<
  CustomerRecord,
  | "stage"
  | "estimatedPurchaseAmount"
  | "currency"
  | "orderCount"
  | "cumulativeRevenue"
  | "customerValue"
  | "riskLevel"
  | "notes"
>;

export const CURRENCY_MAX_LENGTH = 8;

export function statusDraftOf(customer: CustomerRecord): StatusDraft {
  const amount = customer.estimatedPurchaseAmount;
  return {
    stage: customer.stage,
    estimatedPurchaseAmount: amount === null ? "" : String(amount),
    currency: customer.currency ?? "",
    orderCount: String(customer.orderCount ?? 0),
    cumulativeRevenue: String(customer.cumulativeRevenue ?? 0),
    customerValue: customer.customerValue,
    riskLevel: customer.riskLevel,
    notes: customer.notes ?? "",
  };
}

// Number("") is 0 and Number(" ") too: blank text is no number here.
function numberOf(text: string): number {
  return text.trim() === "" ? Number.NaN : Number(text);
}

function nonNegative(text: string): number {
  const value = numberOf(text);
  return Number.isFinite(value) ? Math.max(0, value) : 0;
}

export function statusFields(draft: StatusDraft): StatusFields {
  const amount = numberOf(draft.estimatedPurchaseAmount);
  return {
    stage: draft.stage,
    estimatedPurchaseAmount: Number.isFinite(amount) ? Math.max(0, amount) : null,
    currency: draft.currency.trim().toUpperCase().slice(0, CURRENCY_MAX_LENGTH),
    orderCount: Math.floor(nonNegative(draft.orderCount)),
    cumulativeRevenue: nonNegative(draft.cumulativeRevenue),
    customerValue: draft.customerValue,
    riskLevel: draft.riskLevel,
    notes: draft.notes.trim(),
  };
}

export function withStatus(customer: CustomerRecord, draft: StatusDraft, now: Date): CustomerRecord {
  return { ...customer, ...statusFields(draft), updatedAt: now.toISOString() };
}
