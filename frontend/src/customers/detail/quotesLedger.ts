// The ledger of this month's quotes across the customer book.
import type { CustomerQuote, CustomerRecord } from "../api/types";

export interface LedgerEntry {
  customer: CustomerRecord;
  quote: CustomerQuote;
}

export interface LedgerFigures {
  count: number;
  customers: number;
  total: number;
}

// "YYYY-MM" of the current UTC date; quotes are dated as texts beginning with it.
export function ledgerMonth(now: Date): string {
  return now.toISOString().slice(0, 7);
}

// Newest first; quotes of one day keep the book's order.
export function monthQuotes(customers: readonly CustomerRecord[], now: Date): LedgerEntry[] {
  const month = ledgerMonth(now);
  const entries = customers.flatMap((customer) =>
    (customer.quotes ?? [])
      .filter((quote) => (quote.issuedAt ?? "").startsWith(month))
      .map((quote) => ({ customer, quote })),
  );
  return entries.sort((a, b) =>
    a.quote.issuedAt < b.quote.issuedAt ? 1 : a.quote.issuedAt > b.quote.issuedAt ? -1 : 0,
  );
}

export function ledgerFigures(entries: readonly LedgerEntry[]): LedgerFigures {
  return {
    count: entries.length,
    customers: new Set(entries.map((entry) => entry.customer.id)).size,
    total: entries.reduce((sum, entry) => sum + (Number(entry.quote.amount) || 0), 0),
  };
}
