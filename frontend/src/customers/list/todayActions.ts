// The "今日行动" panel: the first urgent customers in loaded order, whatever the filters.
import type { CustomerRecord } from "../api/types";
import { isUrgentPriority } from "../model/vocabularies";

export const TODAY_ACTION_LIMIT = 4;

export function todayActions(customers: readonly CustomerRecord[]): CustomerRecord[] {
  return customers
    .filter((customer) => isUrgentPriority(customer.followUpPriority))
    .slice(0, TODAY_ACTION_LIMIT);
}
