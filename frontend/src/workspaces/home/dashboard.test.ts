import { describe, expect, it } from "vitest";

import { demoCustomers, type CustomerRecord } from "../../customers";
import { pinTimeZone } from "../../foundation/testing/timeZone";
import { completedFollowUp, homeCounters, priorityText, proposedDates, urgentCustomers } from "./dashboard";

pinTimeZone("Asia/Shanghai", -480);

// 00:30 on 1 December in Shanghai is still November in UTC: the month is the local one.
const NOW = new Date(2026, 11, 1, 0, 30);

function customer(id: string, changes: Partial<CustomerRecord>): CustomerRecord {
  return { ...demoCustomers(NOW)[0], id, ...changes };
}

const quote = (issuedAt: string) => ({ id: issuedAt, code: "Q", issuedAt, products: "", amount: 1, currency: "USD", tradeTerm: "", status: "" });

describe("home counters", () => {
  it("counts urgent customers, this month's quotes and all customers", () => {
    const customers = [
      customer("a", { followUpPriority: "已逾期", quotes: [quote("2026-12-01"), quote("2026-11-30T20:00:00Z")] }),
      customer("b", { followUpPriority: "正常跟进", quotes: [quote("2026-12-31T10:00:00.000Z")] }),
      customer("c", { followUpPriority: "今日处理", quotes: [] }),
      customer("d", { followUpPriority: "立即推进", quotes: [quote("2025-12-05")] }),
    ];
    expect(homeCounters(customers, NOW)).toEqual({ dueToday: 3, monthQuotes: 2, customers: 4 });
  });

  it("keeps the urgent customers in loaded order", () => {
    const customers = ["待安排", "已逾期", "正常跟进", "今日处理", "立即推进"].map((p, i) =>
      customer(`c${i}`, { followUpPriority: p }),
    );
    expect(urgentCustomers(customers).map((c) => c.id)).toEqual(["c1", "c3", "c4"]);
  });

  it.each([
    { priority: "今日处理", text: "今天跟进" },
    { priority: "已逾期", text: "已逾期" },
    { priority: "立即推进", text: "立即推进" },
    { priority: "正常跟进", text: "正常跟进" },
  ])("$priority reads $text", ({ priority, text }) => {
    expect(priorityText(priority)).toBe(text);
  });
});

describe("completing a follow-up", () => {
  it("proposes a date per customer from its label", () => {
    const dates = proposedDates([customer("a", { nextFollowUpLabel: "明天" }), customer("b", { nextFollowUpLabel: "8月2日" })], NOW);
    expect(dates).toEqual({ a: "2026-12-02", b: "2026-08-02" });
  });

  it.each([
    { date: "2026-12-02", label: "明天" },
    { date: "", label: "待安排" },
  ])("with next date '$date' saves $label", ({ date, label }) => {
    const followUp = { scheduledAt: "2026-11-30T01:00:00.000Z", note: "样品", completedAt: "" };
    const saved = completedFollowUp(customer("a", { followUpPriority: "已逾期", followUp }), date, NOW);
    expect(saved).toMatchObject({
      followUpPriority: "正常跟进",
      lastContactLabel: "今天",
      nextFollowUpLabel: label,
      updatedAt: NOW.toISOString(),
      followUp,
    });
  });
});
