// Pinned customers head the list, the most recently pinned on top.
import type { CustomerRecord } from "../api/types";

export function isPinned(customer: CustomerRecord): boolean {
  return (customer.pinnedAt ?? "") !== "";
}

export function pinnedFirst(customers: readonly CustomerRecord[]): CustomerRecord[] {
  const pinned = customers.filter(isPinned);
  // Plain text order: pin times are ISO texts, which sort chronologically as written.
  pinned.sort((a, b) => (a.pinnedAt < b.pinnedAt ? 1 : a.pinnedAt > b.pinnedAt ? -1 : 0));
  return [...pinned, ...customers.filter((customer) => !isPinned(customer))];
}
