import { describe, expect, it } from "vitest";

import { pinTimeZone } from "../testing/timeZone";
import { codeDateText, demoCalendar, isoDateText, monthDayLabel, paddedMonthDayText } from "./demoCalendar";

// Far east of UTC, so that the local day is often not the UTC one.
pinTimeZone("Asia/Kathmandu", -345);

const utcDay = (year: number, month: number, day: number) => new Date(Date.UTC(year, month - 1, day));

describe("demo calendar", () => {
  it.each([
    ["a local morning on the UTC evening before", "2027-12-31T20:00:00Z", "2028-01-01"],
    ["the local evening", "2027-12-31T18:00:00Z", "2027-12-31"],
    ["the first minute of a leap day", "2028-02-28T18:15:00Z", "2028-02-29"],
  ])("counts from the local day: %s", (_name, now, today) => {
    expect(isoDateText(demoCalendar(new Date(now)).day(0))).toBe(today);
  });

  it.each([
    ["into the next year", "2027-12-31", (c: Calendar) => c.day(1), "2028-01-01"],
    ["back over a leap day", "2028-03-01", (c: Calendar) => c.day(-1), "2028-02-29"],
    ["250 days back", "2027-01-04", (c: Calendar) => c.day(-250), "2026-04-29"],
    ["last month from January", "2027-01-31", (c: Calendar) => c.dayOfMonth(-1, 20), "2026-12-20"],
    ["a day February lacks", "2027-03-30", (c: Calendar) => c.dayOfMonth(-1, 31), "2027-02-28"],
    ["a leap February", "2028-03-30", (c: Calendar) => c.dayOfMonth(-1, 31), "2028-02-29"],
    ["two months back", "2027-01-04", (c: Calendar) => c.dayOfMonth(-2, 15), "2026-11-15"],
    ["this month's first", "2027-12-31", (c: Calendar) => c.dayOfMonth(0, 1), "2027-12-01"],
  ])("counts days and months on the calendar: %s", (_name, today, move, want) => {
    const [year, month, day] = today.split("-").map(Number);
    expect(isoDateText(move(demoCalendar(new Date(year!, month! - 1, day, 12))))).toBe(want);
  });

  it("stores a local time of day in UTC with the offset of the day it was built", () => {
    const calendar = demoCalendar(new Date(2027, 0, 4, 9, 30));
    expect(calendar.at(utcDay(2027, 1, 24), 16, 0)).toBe("2027-01-24T10:15:00.000Z");
    expect(calendar.at(utcDay(2028, 1, 1), 3, 0)).toBe("2027-12-31T21:15:00.000Z");
  });

  it.each([
    [isoDateText(utcDay(2028, 2, 29)), "2028-02-29"],
    [paddedMonthDayText(utcDay(2027, 1, 4)), "01月04日"],
    [paddedMonthDayText(utcDay(2026, 12, 27)), "12月27日"],
    [monthDayLabel(utcDay(2027, 8, 2)), "8月02日"],
    [monthDayLabel(utcDay(2027, 12, 25)), "12月25日"],
    [codeDateText(utcDay(2027, 1, 4)), "270104"],
    [codeDateText(utcDay(2030, 10, 5)), "301005"],
  ])("writes %s", (got, want) => {
    expect(got).toBe(want);
  });
});

type Calendar = ReturnType<typeof demoCalendar>;
