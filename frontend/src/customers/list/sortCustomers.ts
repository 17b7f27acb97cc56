// Sorting the customer list by one column. Records without a value for the column stay at
// the end in both directions, so flipping the direction never buries the known figures.
import type { CustomerRecord } from "../api/types";
import { relativeLabelValue } from "./relativeLabelValue";
import { priorityRank, stageRank } from "../model/vocabularies";

type ScalarKey<T> = {
  [K in keyof T]: T[K] extends string | number | null ? K : never;
}[keyof T];

export type CustomerSortKey = ScalarKey<CustomerRecord>;
export type SortDirection = "asc" | "desc";

type SortValue = string | number | null;

// Chinese order, digit runs as numbers, case and accents ignored.
const collator = new Intl.Collator("zh-CN", { numeric: true, sensitivity: "base" });

function firstNumber(text: string): number | null {
  const digits = /\d+/.exec(text);
  return digits ? Number(digits[0]) : null;
}

const derivedValues: Partial<Record<CustomerSortKey, (customer: CustomerRecord) => SortValue>> = {
  stage: (customer) => stageRank(customer.stage),
  followUpPriority: (customer) => priorityRank(customer.followUpPriority),
  expectedCloseWindow: (customer) => firstNumber(customer.expectedCloseWindow ?? ""),
  lastContactLabel: (customer) => relativeLabelValue(customer.lastContactLabel ?? ""),
  nextFollowUpLabel: (customer) => relativeLabelValue(customer.nextFollowUpLabel ?? ""),
};

export function customerSortValue(customer: CustomerRecord, key: CustomerSortKey): SortValue {
  const derived = derivedValues[key];
  return derived ? derived(customer) : (customer[key] ?? null);
}

function hasValue(value: SortValue): value is string | number {
  if (typeof value === "number") {
    return !Number.isNaN(value);
  }
  return typeof value === "string" && value !== "";
}

export function compareSortValues(a: string | number, b: string | number): number {
  if (typeof a === "number" && typeof b === "number") {
    return a - b;
  }
  return collator.compare(String(a), String(b));
}

// Stable: equal values keep their input order in both directions.
export function sortCustomers(
  customers: readonly CustomerRecord[],
  key: CustomerSortKey,
  direction: SortDirection,
): CustomerRecord[] {
  const sign = direction === "asc" ? 1 : -1;
  const valued: Array<{ customer: CustomerRecord; value: string | number }> = [];
  const unvalued: CustomerRecord[] = [];
  for (const customer of customers) {
    const value = customerSortValue(customer, key);
    if (hasValue(value)) {
      valued.push({ customer, value });
    } else {
      unvalued.push(customer);
    }
  }
  valued.sort((a, b) => sign * compareSortValues(a.value, b.value));
  return [...valued.map((entry) => entry.customer), ...unvalued];
}
