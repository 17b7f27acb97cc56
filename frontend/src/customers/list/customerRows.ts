// The rows the customer list shows: the filter, the minimum purchase amount, the chosen sort
// and then the pinned customers on top, so a pin outranks every sort.
import type { CustomerRecord } from "../api/types";
import { filterCustomers } from "./filterCustomers";
import type { CustomerFilter } from "./filterCustomers";
import { pinnedFirst } from "./pinnedFirst";
import { sortCustomers } from "./sortCustomers";
import type { CustomerSortKey, SortDirection } from "./sortCustomers";

export interface CustomerSort {
  key: CustomerSortKey | null;
  direction: SortDirection;
}

export const UNSORTED: CustomerSort = { key: null, direction: "desc" };

// A first click sorts descending; a second click on a descending column ascends.
export function nextSort(current: CustomerSort, key: CustomerSortKey): CustomerSort {
  if (current.key === key && current.direction === "desc") {
    return { key, direction: "asc" };
  }
  return { key, direction: "desc" };
}

export function customerRows(
  customers: readonly CustomerRecord[],
  filter: CustomerFilter,
  minimumAmount: number,
  sort: CustomerSort,
): CustomerRecord[] {
  const minimum = Number.isFinite(minimumAmount) ? minimumAmount : 0;
  const shown = filterCustomers(customers, filter).filter(
    (customer) => (customer.estimatedPurchaseAmount ?? 0) >= minimum,
  );
  const sorted = sort.key === null ? shown : sortCustomers(shown, sort.key, sort.direction);
  return pinnedFirst(sorted);
}
