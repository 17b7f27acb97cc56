import { describe, expect, it } from "vitest";

import { pinTimeZone } from "../../foundation/testing/timeZone";
import {
  chooseClockZone,
  clockZonesFromStored,
  DEFAULT_CLOCK_ZONES,
  readClock,
} from "./worldClocks";

// The page runs in Shanghai; the clocks read other zones, whose offsets change during the year.
pinTimeZone("Asia/Shanghai", -480);

describe("office marker across daylight-saving changes", () => {
  it.each([
    // New York moves from UTC-5 to UTC-4 on 8 March 2026.
    { zone: "America/New_York", at: "2026-03-06T22:59:00Z", time: "17:59:00", office: true },
    { zone: "America/New_York", at: "2026-03-06T23:00:00Z", time: "18:00:00", office: false },
    { zone: "America/New_York", at: "2026-03-09T21:59:00Z", time: "17:59:00", office: true },
    { zone: "America/New_York", at: "2026-03-09T22:00:00Z", time: "18:00:00", office: false },
    { zone: "America/New_York", at: "2026-03-09T12:59:59Z", time: "08:59:59", office: false },
    { zone: "America/New_York", at: "2026-03-09T13:00:00Z", time: "09:00:00", office: true },
    // London moves from UTC+0 to UTC+1 on 29 March 2026.
    { zone: "Europe/London", at: "2026-03-27T17:59:00Z", time: "17:59:00", office: true },
    { zone: "Europe/London", at: "2026-03-27T18:00:00Z", time: "18:00:00", office: false },
    { zone: "Europe/London", at: "2026-03-30T16:59:00Z", time: "17:59:00", office: true },
    { zone: "Europe/London", at: "2026-03-30T17:00:00Z", time: "18:00:00", office: false },
    // Sydney leaves summer time on 5 April 2026 (UTC+11 to UTC+10).
    { zone: "Australia/Sydney", at: "2026-04-03T06:59:00Z", time: "17:59:00", office: true },
    { zone: "Australia/Sydney", at: "2026-04-07T07:59:00Z", time: "17:59:00", office: true },
    { zone: "Australia/Sydney", at: "2026-04-07T08:00:00Z", time: "18:00:00", office: false },
    // Midnight is hour 0, never 24.
    { zone: "Asia/Kolkata", at: "2026-06-01T18:30:00Z", time: "00:00:00", office: false },
  ])("$zone at $at reads $time", ({ zone, at, time, office }) => {
    const reading = readClock(zone, new Date(at));
    expect(reading.time).toBe(time);
    expect(reading.office).toBe(office);
  });

  it("shows the zone's own date and weekday", () => {
    // Tuesday 15 December in Shanghai is still Monday 14 December in Los Angeles.
    expect(readClock("America/Los_Angeles", new Date("2026-12-15T02:00:00Z")).date).toBe("12/14 周一");
    expect(readClock("Asia/Shanghai", new Date("2026-12-15T02:00:00Z")).date).toBe("12/15 周二");
  });
});

describe("stored clock choice", () => {
  const chosen = ["Asia/Tokyo", "Europe/Paris", "America/Chicago", "Asia/Shanghai"];
  it.each([
    { name: "a valid set", value: { version: 1, zones: chosen }, zones: chosen },
    { name: "nothing stored", value: undefined, zones: DEFAULT_CLOCK_ZONES },
    { name: "a repeated zone", value: { version: 1, zones: ["Asia/Tokyo", "Asia/Tokyo", "Europe/Paris", "Asia/Seoul"] }, zones: DEFAULT_CLOCK_ZONES },
    { name: "an unknown zone", value: { version: 1, zones: ["Asia/Tokyo", "Mars/Olympus", "Europe/Paris", "Asia/Seoul"] }, zones: DEFAULT_CLOCK_ZONES },
    { name: "a real zone not in the list", value: { version: 1, zones: ["Asia/Tokyo", "Africa/Cairo", "Europe/Paris", "Asia/Seoul"] }, zones: DEFAULT_CLOCK_ZONES },
    { name: "three zones", value: { version: 1, zones: chosen.slice(0, 3) }, zones: DEFAULT_CLOCK_ZONES },
    { name: "version 2", value: { version: 2, zones: chosen }, zones: DEFAULT_CLOCK_ZONES },
    { name: "zones not a list", value: { version: 1, zones: "Asia/Tokyo" }, zones: DEFAULT_CLOCK_ZONES },
    { name: "null", value: null, zones: DEFAULT_CLOCK_ZONES },
  ])("$name", ({ value, zones }) => {
    expect(clockZonesFromStored(value)).toEqual(zones);
  });

  it("refuses a city another slot shows", () => {
    expect(chooseClockZone(DEFAULT_CLOCK_ZONES, 0, "Europe/London")).toBeNull();
    expect(chooseClockZone(DEFAULT_CLOCK_ZONES, 0, "Asia/Tokyo")).toEqual([
      "Asia/Tokyo",
      "Europe/London",
      "America/New_York",
      "America/Los_Angeles",
    ]);
    expect(chooseClockZone(DEFAULT_CLOCK_ZONES, 1, "Europe/London")).toEqual([...DEFAULT_CLOCK_ZONES]);
    expect(chooseClockZone(DEFAULT_CLOCK_ZONES, 2, "Mars/Olympus")).toBeNull();
  });
});
