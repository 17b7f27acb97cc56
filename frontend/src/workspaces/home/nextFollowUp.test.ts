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
    { label: "9月08日", date: "2026-09-08" },
    { label: "3月06日", date: "2026-03-06" },
    { label: "2月30日", date: "2026-03-07" },
    { label: "3天前", date: "2026-03-07" },
    { label: "今天", date: "2026-03-07" },
    { label: "待安排", date: "2026-03-07" },
    { label: "", date: "2026-03-07" },
  ])("$label proposes $date", ({ label, date }) => {
    expect(proposeNextDate(label, NOW)).toBe(date);
  });
});

// Near a year's end a label names the coming January, not the one almost a year ago.
describe("proposed next follow-up date at the end of a year", () => {
  const newYearsEve = new Date(2026, 11, 30, 18, 0);
  it.each([
    { label: "1月04日", date: "2027-01-04" },
    { label: "1月4日", date: "2027-01-04" },
    { label: "12月31日", date: "2026-12-31" },
    { label: "12月20日", date: "2026-12-20" },
    { label: "9月01日", date: "2026-09-01" },
    { label: "3月01日", date: "2027-03-01" },
    { label: "7月01日", date: "2026-07-01" },
    { label: "6月30日", date: "2027-06-30" },
  ])("$label proposes $date", ({ label, date }) => {
    expect(proposeNextDate(label, newYearsEve)).toBe(date);
  });

  it("2月29日 is a day only of a leap year", () => {
    expect(proposeNextDate("2月29日", new Date(2027, 11, 30, 12, 0))).toBe("2027-12-30");
    expect(proposeNextDate("2月29日", new Date(2028, 1, 20, 12, 0))).toBe("2028-02-29");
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
