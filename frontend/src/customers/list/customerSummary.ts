// The figures of the summary strip above the customer list.
import type { CustomerRecord } from "../api/types";
import { isUrgentPriority } from "../model/vocabularies";

export interface CustomerSummary {
  total: number;
  highProbability: number;
  potentialAmount: number;
  weightedForecast: number;
  dueToday: number;
}

export const HIGH_PROBABILITY = 65;

// Trimming the scaled value to 15 significant digits first keeps 1.005 from rounding down
// through its binary form.
function roundToCents(value: number): number {
  return Math.round(Number((value * 100).toPrecision(15))) / 100;
}

const amountOf = (customer: CustomerRecord) => customer.estimatedPurchaseAmount ?? 0;
const probabilityOf = (customer: CustomerRecord) => customer.dealProbability ?? 0;

// Amounts are added as they stand, whatever currency each record uses.
export function customerSummary(customers: readonly CustomerRecord[]): CustomerSummary {
  let potentialAmount = 0;
  let weighted = 0;
  for (const customer of customers) {
    potentialAmount += amountOf(customer);
    weighted += (amountOf(customer) * probabilityOf(customer)) / 100;
  }
  return {
    total: customers.length,
    highProbability: customers.filter((c) => probabilityOf(c) >= HIGH_PROBABILITY).length,
    potentialAmount,
    weightedForecast: roundToCents(weighted),
    dueToday: customers.filter((c) => isUrgentPriority(c.followUpPriority)).length,
  };
}
