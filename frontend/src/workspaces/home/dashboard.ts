// The customer figures of the home page: the three counters and today's follow-up list.
import {
  customerSummary,
  isUrgentPriority,
  withFollowUpCompleted,
  type CustomerRecord,
} from "../../customers";
import { localIsoDate } from "../../foundation/calendar/localCalendar";
import { nextDateLabel, proposeNextDate } from "./nextFollowUp";

export interface HomeCounters {
  dueToday: number;
  monthQuotes: number;
  customers: number;
}

export function homeCounters(customers: readonly CustomerRecord[], now: Date): HomeCounters {
  const month = localIsoDate(now).slice(0, 7);
  const summary = customerSummary(customers);
  const monthQuotes = customers.reduce(
    (count, customer) =>
      count + (customer.quotes ?? []).filter((quote) => (quote.issuedAt ?? "").startsWith(month)).length,
    0,
  );
  return { dueToday: summary.dueToday, monthQuotes, customers: summary.total };
}

export const FOLLOW_UP_ROWS = 3;

export function urgentCustomers(customers: readonly CustomerRecord[]): CustomerRecord[] {
  return customers.filter((customer) => isUrgentPriority(customer.followUpPriority));
}

const PRIORITY_TEXT: Record<string, string> = { 今日处理: "今天跟进" };

export function priorityText(priority: string): string {
  return PRIORITY_TEXT[priority] ?? priority;
}

// The proposed next date of every customer, by id.
export function proposedDates(customers: readonly CustomerRecord[], now: Date): Record<string, string> {
  return Object.fromEntries(customers.map((c) => [c.id, proposeNextDate(c.nextFollowUpLabel ?? "", now)]));
}

// The record saved when a follow-up is completed with `nextDate` chosen as the next one.
export function completedFollowUp(customer: CustomerRecord, nextDate: string, now: Date): CustomerRecord {
  return withFollowUpCompleted(customer, nextDateLabel(nextDate, now), now);
}
