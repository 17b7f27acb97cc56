import { describe, expect, it } from "vitest";

import { pinTimeZone } from "../../foundation/testing/timeZone";
import { nextDateLabel, proposeNextDate } from "./nextFollowUp";

pinTimeZone("America/New_York", 300);

// 23:30 local on 7 March, the evening before clocks go forward.
const NOW = new Date(2026, 2, 7, 23, 30);

describe("proposed next follow-up date", () => {
  it.each([
    { label: "明天", date: "2026-03-08" },
    { label: "8月2日", date: "2026-08-02" },
    { label: "8月02日", date: "2026-08-02" },
    { label: "12月31日", date: "2026-12-31" },
    { label: "2月30日", date: "2026-03-07" },
    { label: "3天前", date: "2026-03-07" },
    { label: "今天", date: "2026-03-07" },
    { label: "待安排", date: "2026-03-07" },
    { label: "", date: "2026-03-07" },
  ])("$label proposes $date", ({ label, date }) => {
    expect(proposeNextDate(label, NOW)).toBe(date);
  });
});

describe("label of the chosen date", () => {
  it.each([
    { date: "2026-03-07", label: "今天" },
    { date: "2026-03-08", label: "明天" },
    { date: "2026-03-09", label: "3月09日" },
    { date: "2026-08-02", label: "8月02日" },
    { date: "2026-03-06", label: "3月06日" },
    { date: "", label: "待安排" },
    { date: "2026-02-30", label: "待安排" },
    { date: "next week", label: "待安排" },
  ])("$date reads $label", ({ date, label }) => {
    expect(nextDateLabel(date, NOW)).toBe(label);
  });
});
