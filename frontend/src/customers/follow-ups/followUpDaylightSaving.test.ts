// Days across a clock change are calendar days, not 24-hour steps.
import { describe, expect, it } from "vitest";

import { daysAheadTime } from "./followUpChoice";
import { describeFollowUp } from "./followUpDescription";
import { readFollowUpPhrase } from "./followUpPhrase";
import { pinTimeZone } from "../../foundation/testing/timeZone";

// Clocks go forward on 8 March 2026 and back on 1 November 2026.
pinTimeZone("America/New_York", 300);

describe("follow-ups across a daylight-saving change", () => {
  it.each([
    ["spring, tomorrow", "明天上午9点", "2026-03-07T10:00:00-05:00", "2026-03-08T09:00:00-04:00"],
    ["spring, days ahead", "2天后下午2点", "2026-03-07T10:00:00-05:00", "2026-03-09T14:00:00-04:00"],
    ["autumn, tomorrow", "明天上午9点", "2026-10-31T10:00:00-04:00", "2026-11-01T09:00:00-05:00"],
    ["autumn, a date", "11月2日上午9点", "2026-10-31T10:00:00-04:00", "2026-11-02T09:00:00-05:00"],
  ])("a phrase keeps the local hour: %s", (_name, phrase, now, want) => {
    expect(readFollowUpPhrase(phrase, new Date(now))?.toISOString()).toBe(
      new Date(want).toISOString(),
    );
  });

  it("a number of days ahead keeps the chosen hour", () => {
    const result = daysAheadTime(3, "09:00", new Date("2026-03-06T10:00:00-05:00"));
    expect(result?.toISOString()).toBe(new Date("2026-03-09T09:00:00-04:00").toISOString());
  });

  it.each([
    ["a 47-hour gap over spring", "2026-03-07T23:30:00-05:00", "2026-03-09T00:30:00-04:00", "2天后"],
    ["a 25-hour day in autumn", "2026-11-01T00:10:00-04:00", "2026-11-01T23:50:00-05:00", "今天"],
    ["overdue over autumn", "2026-11-02T08:00:00-05:00", "2026-10-31T20:00:00-04:00", "已超过2天"],
  ])("the description counts calendar days: %s", (_name, now, scheduledAt, relative) => {
    expect(describeFollowUp(scheduledAt, new Date(now))?.relative).toBe(relative);
  });
});
