import { describe, expect, it } from "vitest";

import { daysAheadTime, exactDateTime, parseClock } from "./followUpChoice";
import { pinTimeZone } from "../../foundation/testing/timeZone";

pinTimeZone("Asia/Shanghai", -480);

const now = new Date("2026-12-30T23:30:00+08:00");
const local = (text: string) => new Date(`${text}+08:00`).toISOString();

describe("parseClock", () => {
  it.each([
    ["09:00", { hours: 9, minutes: 0 }],
    ["23:59", { hours: 23, minutes: 59 }],
    ["00:00", { hours: 0, minutes: 0 }],
    ["24:00", null],
    ["12:60", null],
    ["9:00", null],
    ["", null],
    ["09:00:30", null],
  ])("%j", (text, time) => {
    expect(parseClock(text)).toEqual(time);
  });
});

describe("daysAheadTime", () => {
  it.each<[number, string, string | null]>([
    [1, "09:00", "2026-12-31T09:00:00"],
    [2, "00:15", "2027-01-01T00:15:00"],
    [30, "18:30", "2027-01-29T18:30:00"],
    [0, "23:45", "2026-12-30T23:45:00"],
    [0, "23:30", null],
    [3, "25:00", null],
    [1.5, "09:00", null],
    [Number.NaN, "09:00", null],
  ])("%d days at %s", (days, clock, want) => {
    expect(daysAheadTime(days, clock, now)?.toISOString() ?? null).toBe(want && local(want));
  });
});

describe("exactDateTime", () => {
  it.each<[string, string, string | null]>([
    ["2027-01-05", "14:00", "2027-01-05T14:00:00"],
    ["2026-12-30", "23:31", "2026-12-30T23:31:00"],
    ["2026-12-30", "23:30", null],
    ["2026-12-29", "09:00", null],
    ["2028-02-29", "09:00", "2028-02-29T09:00:00"],
    ["2027-02-29", "09:00", null],
    ["2027-04-31", "09:00", null],
    ["", "09:00", null],
    ["2027-01-05", "", null],
    ["2027-1-5", "09:00", null],
  ])("%j at %j", (date, clock, want) => {
    expect(exactDateTime(date, clock, now)?.toISOString() ?? null).toBe(want && local(want));
  });
});
