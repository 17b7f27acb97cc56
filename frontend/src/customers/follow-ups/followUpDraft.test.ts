import { describe, expect, it } from "vitest";

import type { CustomerFollowUp } from "../api/types";
import {
  currentFollowUp,
  draftFollowUpTime,
  followUpPreview,
  savedFollowUp,
  startFollowUpDraft,
} from "./followUpDraft";
import type { FollowUpDraft } from "./followUpDraft";
import { pinTimeZone } from "../../foundation/testing/timeZone";

pinTimeZone("Asia/Shanghai", -480);

const now = new Date("2026-07-28T10:00:00+08:00");
// 01:30 on 29 July in Shanghai, still 28 July in UTC.
const scheduled: CustomerFollowUp = {
  scheduledAt: "2026-07-28T17:30:00.000Z",
  note: "确认样品反馈",
  completedAt: "",
};

describe("currentFollowUp", () => {
  it.each<[string, CustomerFollowUp | null, boolean]>([
    ["an open follow-up", scheduled, true],
    ["none", null, false],
    ["a completed one", { ...scheduled, completedAt: "2026-07-29T02:00:00.000Z" }, false],
    ["one without a time", { ...scheduled, scheduledAt: "" }, false],
  ])("%s", (_name, followUp, open) => {
    expect(currentFollowUp(followUp)).toBe(open ? followUp : null);
  });
});

describe("startFollowUpDraft", () => {
  it("opens an existing follow-up on its local date and time", () => {
    expect(startFollowUpDraft(scheduled)).toEqual({
      mode: "exact",
      phrase: "",
      days: "3",
      relativeTime: "01:30",
      exactDate: "2026-07-29",
      exactTime: "01:30",
      note: "确认样品反馈",
    });
  });

  it("opens a new follow-up on a typed phrase at nine", () => {
    expect(startFollowUpDraft(null)).toEqual({
      mode: "text",
      phrase: "",
      days: "3",
      relativeTime: "09:00",
      exactDate: "",
      exactTime: "09:00",
      note: "",
    });
  });
});

describe("draftFollowUpTime", () => {
  const draft = startFollowUpDraft(null);
  const inDays = (days: string, relativeTime: string): Partial<FollowUpDraft> => ({
    mode: "relative",
    days,
    relativeTime,
  });
  const onDate = (exactDate: string, exactTime: string): Partial<FollowUpDraft> => ({
    mode: "exact",
    exactDate,
    exactTime,
  });
  it.each<[string, Partial<FollowUpDraft>, string | null]>([
    ["a phrase", { phrase: "明天下午3点" }, "2026-07-29T15:00:00+08:00"],
    ["a phrase that reads no time", { phrase: "明天" }, null],
    ["days ahead", inDays("7", "08:30"), "2026-08-04T08:30+08:00"],
    ["blank days are no choice, not today", inDays("", "23:00"), null],
    ["an exact date", onDate("2026-08-12", "14:00"), "2026-08-12T14:00+08:00"],
    ["no exact date chosen", { mode: "exact", exactDate: "" }, null],
    // Only the current mode counts: a phrase left over from another mode is ignored.
    ["another mode's input", { mode: "exact", phrase: "明天下午3点", exactDate: "" }, null],
  ])("%s", (_name, changes, want) => {
    const time = draftFollowUpTime({ ...draft, ...changes }, now);
    expect(time?.toISOString() ?? null).toBe(want && new Date(want).toISOString());
  });
});

describe("savedFollowUp and followUpPreview", () => {
  const time = new Date("2026-08-02T09:05:00+08:00");

  it("saves the time in UTC with the note trimmed", () => {
    expect(savedFollowUp(time, "  确认目标价格 \n")).toEqual({
      scheduledAt: "2026-08-02T01:05:00.000Z",
      note: "确认目标价格",
      completedAt: "",
    });
  });

  it.each([
    [time, "将在 2026年8月2日 09:05 跟进"],
    [new Date("2026-12-31T17:00:00Z"), "将在 2027年1月1日 01:00 跟进"],
    [null, "设置时间后会在这里显示最终安排"],
  ])("previews %s", (value, text) => {
    expect(followUpPreview(value)).toBe(text);
  });
});
