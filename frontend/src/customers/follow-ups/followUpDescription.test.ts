import { describe, expect, it } from "vitest";

import { describeFollowUp, relativeDayText } from "./followUpDescription";
import { pinTimeZone } from "../../foundation/testing/timeZone";

// Eight hours ahead of UTC: local and UTC calendar days differ for a third of each day.
pinTimeZone("Asia/Shanghai", -480);

describe("describeFollowUp", () => {
  it.each([
    [
      "23:30 today is today, with today's date",
      "2026-07-28T10:00:00+08:00",
      "2026-07-28T23:30:00+08:00",
      { primary: "7月28日 23:30", relative: "今天", overdue: false, today: true },
    ],
    [
      "earlier today is still today",
      "2026-07-28T10:00:00+08:00",
      "2026-07-28T00:05:00+08:00",
      { primary: "7月28日 00:05", relative: "今天", overdue: false, today: true },
    ],
    [
      "yesterday is one day overdue",
      "2026-07-28T10:00:00+08:00",
      "2026-07-27T23:59:00+08:00",
      { primary: "7月27日 23:59", relative: "已超过1天", overdue: true, today: false },
    ],
    [
      "just past midnight is tomorrow",
      "2026-07-28T23:50:00+08:00",
      "2026-07-29T00:10:00+08:00",
      { primary: "7月29日 00:10", relative: "明天", overdue: false, today: false },
    ],
    [
      "local days, not UTC days",
      "2026-07-28T20:00:00+08:00",
      "2026-07-28T17:00:00Z",
      { primary: "7月29日 01:00", relative: "明天", overdue: false, today: false },
    ],
    [
      "across the year end",
      "2026-12-31T09:00:00+08:00",
      "2027-01-03T09:05:00+08:00",
      { primary: "1月3日 09:05", relative: "3天后", overdue: false, today: false },
    ],
    [
      "across a leap day",
      "2028-02-28T09:00:00+08:00",
      "2028-03-01T09:00:00+08:00",
      { primary: "3月1日 09:00", relative: "2天后", overdue: false, today: false },
    ],
    [
      "long overdue",
      "2027-03-01T09:00:00+08:00",
      "2026-03-01T09:00:00+08:00",
      { primary: "3月1日 09:00", relative: "已超过365天", overdue: true, today: false },
    ],
  ])("%s", (_name, now, scheduledAt, want) => {
    expect(describeFollowUp(new Date(scheduledAt).toISOString(), new Date(now))).toEqual(want);
  });

  it.each(["", "下周", "2026-13-01T00:00:00Z"])("cannot describe %j", (scheduledAt) => {
    expect(describeFollowUp(scheduledAt, new Date("2026-07-28T10:00:00+08:00"))).toBeNull();
  });
});

describe("relativeDayText", () => {
  it.each([
    [-3, "已超过3天"],
    [-1, "已超过1天"],
    [0, "今天"],
    [1, "明天"],
    [2, "2天后"],
    [30, "30天后"],
  ])("%i days read %j", (days, text) => {
    expect(relativeDayText(days)).toBe(text);
  });
});
