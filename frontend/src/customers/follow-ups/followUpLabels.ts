// The label changes that go with each follow-up action. Labels are written once, when the
// action happens, and are not recomputed as days pass.
import type { CustomerCommunication, CustomerFollowUp, CustomerRecord } from "../api/types";
import { describeFollowUp } from "./followUpDescription";
import type { FollowUpDescription } from "./followUpDescription";

function touched(customer: CustomerRecord, changes: Partial<CustomerRecord>, now: Date) {
  return { ...customer, ...changes, updatedAt: now.toISOString() };
}

const clearedFollowUp = { followUp: null, followUpPriority: "待安排", nextFollowUpLabel: "待安排" };

function priorityOf(description: FollowUpDescription): string {
  if (description.overdue) {
    return "已逾期";
  }
  return description.today ? "今日处理" : "正常跟进";
}

// A follow-up set, changed (a follow-up) or cleared (null) in the follow-up dialog. One whose
// time cannot be read counts as cleared rather than leaving a label nobody can explain.
export function withFollowUp(
  customer: CustomerRecord,
  followUp: CustomerFollowUp | null,
  now: Date,
): CustomerRecord {
  const description = followUp && describeFollowUp(followUp.scheduledAt, now);
  if (!followUp || !description) {
    return touched(customer, clearedFollowUp, now);
  }
  const followUpPriority = priorityOf(description);
  const nextFollowUpLabel = description.relative;
  return touched(customer, { followUp, followUpPriority, nextFollowUpLabel }, now);
}

// "设为今日跟进" from the list's context menu.
export function addedToTodaysFollowUps(customer: CustomerRecord, now: Date): CustomerRecord {
  const followUp = { scheduledAt: now.toISOString(), note: "", completedAt: "" };
  return touched(
    customer,
    { followUp, followUpPriority: "今日处理", nextFollowUpLabel: "今天" },
    now,
  );
}

// A follow-up done on the home page; nextLabel is the label of the next date chosen there.
// The follow-up object itself stays as it was.
export function withFollowUpCompleted(
  customer: CustomerRecord,
  nextLabel: string,
  now: Date,
): CustomerRecord {
  return touched(
    customer,
    { followUpPriority: "正常跟进", nextFollowUpLabel: nextLabel, lastContactLabel: "今天" },
    now,
  );
}

// A communication recorded by hand or by the AI intake goes first in the history.
export function withCommunication(
  customer: CustomerRecord,
  communication: CustomerCommunication,
  now: Date,
): CustomerRecord {
  const communications = [communication, ...(customer.communications ?? [])];
  return touched(customer, { communications, lastContactLabel: "今天" }, now);
}
