// The list's search box and its two selects.
import type { CustomerRecord } from "../api/types";
import { isUrgentPriority } from "../model/vocabularies";

export type FollowUpFilter = "all" | "overdue" | "today" | "pending-ai";

export interface CustomerFilter {
  search: string;
  stage: string; // "all" or one stage
  followUp: FollowUpFilter;
}

export const ALL_CUSTOMERS: CustomerFilter = { search: "", stage: "all", followUp: "all" };

const searchedFields = [
  "company",
  "country",
  "contactName",
  "phone",
  "email",
  "whatsapp",
  "wechat",
  "alibabaAccount",
  "source",
] as const;

// Records are replaced, never changed, on every save, so a record's text can be kept for the
// next keystroke.
const searchTexts = new WeakMap<CustomerRecord, string>();

function searchText(customer: CustomerRecord): string {
  let text = searchTexts.get(customer);
  if (text === undefined) {
    text = searchedFields
      .map((field) => customer[field] ?? "")
      .join(" ")
      .toLowerCase();
    searchTexts.set(customer, text);
  }
  return text;
}

const followUpTests: Readonly<Record<FollowUpFilter, (customer: CustomerRecord) => boolean>> = {
  all: () => true,
  overdue: (customer) => customer.followUpPriority === "已逾期",
  today: (customer) => isUrgentPriority(customer.followUpPriority),
  "pending-ai": (customer) => customer.dealProbability === null,
};

// Keeps the input order.
export function filterCustomers(
  customers: readonly CustomerRecord[],
  filter: CustomerFilter,
): CustomerRecord[] {
  const search = filter.search.trim().toLowerCase();
  const followUpTest = followUpTests[filter.followUp] ?? followUpTests.all;
  return customers.filter(
    (customer) =>
      (search === "" || searchText(customer).includes(search)) &&
      (filter.stage === "all" || customer.stage === filter.stage) &&
      followUpTest(customer),
  );
}
