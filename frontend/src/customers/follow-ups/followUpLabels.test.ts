import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerCommunication, CustomerRecord } from "../api/types";
import {
  addedToTodaysFollowUps,
  withCommunication,
  withFollowUp,
  withFollowUpCompleted,
} from "./followUpLabels";
import { pinTimeZone } from "../../foundation/testing/timeZone";

pinTimeZone("Asia/Shanghai", -480);

const now = new Date("2026-07-28T20:00:00+08:00");
const stamp = now.toISOString();
const earlier: CustomerCommunication = {
  id: "m1",
  occurredAt: "昨天",
  channel: "邮件",
  title: "报价",
  summary: "S",
  originalContent: "",
  aiSummary: "S",
  note: "",
};

const customer: CustomerRecord = {
  ...blankCustomer("c"),
  company: "Atlas",
  followUp: { scheduledAt: "2026-07-20T01:00:00.000Z", note: "旧", completedAt: "" },
  followUpPriority: "立即推进",
  nextFollowUpLabel: "明天",
  lastContactLabel: "3天前",
  communications: [earlier],
  updatedAt: "2026-07-01T00:00:00.000Z",
};

const followUpAt = (local: string) => ({
  scheduledAt: new Date(`${local}+08:00`).toISOString(),
  note: "确认",
  completedAt: "",
});

const labelsOf = (record: CustomerRecord) => ({
  followUpPriority: record.followUpPriority,
  nextFollowUpLabel: record.nextFollowUpLabel,
  lastContactLabel: record.lastContactLabel,
  updatedAt: record.updatedAt,
});

describe("withFollowUp", () => {
  it.each([
    ["in three days", "2026-07-31T09:00:00", "正常跟进", "3天后"],
    ["tomorrow", "2026-07-29T09:00:00", "正常跟进", "明天"],
    ["later today", "2026-07-28T23:30:00", "今日处理", "今天"],
    // 01:00 on the 29th in Shanghai is the 28th in UTC.
    ["past local midnight", "2026-07-29T01:00:00", "正常跟进", "明天"],
    ["earlier today", "2026-07-28T08:00:00", "今日处理", "今天"],
    ["two days ago", "2026-07-26T09:00:00", "已逾期", "已超过2天"],
  ])("a follow-up %s", (_name, local, priority, label) => {
    const followUp = followUpAt(local);
    const record = withFollowUp(customer, followUp, now);
    expect(record.followUp).toEqual(followUp);
    expect(labelsOf(record)).toEqual({
      followUpPriority: priority,
      nextFollowUpLabel: label,
      lastContactLabel: "3天前",
      updatedAt: stamp,
    });
  });

  it.each([
    ["cleared", null],
    ["without a readable time", { scheduledAt: "下周", note: "", completedAt: "" }],
  ])("a follow-up %s leaves nothing scheduled", (_name, followUp) => {
    const record = withFollowUp(customer, followUp, now);
    expect(record.followUp).toBeNull();
    expect(labelsOf(record)).toEqual({
      followUpPriority: "待安排",
      nextFollowUpLabel: "待安排",
      lastContactLabel: "3天前",
      updatedAt: stamp,
    });
  });
});

describe("the other follow-up actions", () => {
  it("adding to today's follow-ups schedules now", () => {
    const record = addedToTodaysFollowUps(customer, now);
    expect(record.followUp).toEqual({ scheduledAt: stamp, note: "", completedAt: "" });
    expect(labelsOf(record)).toEqual({
      followUpPriority: "今日处理",
      nextFollowUpLabel: "今天",
      lastContactLabel: "3天前",
      updatedAt: stamp,
    });
  });

  it("completing on the home page keeps the follow-up and takes the next date's label", () => {
    const record = withFollowUpCompleted(customer, "8月02日", now);
    expect(record.followUp).toBe(customer.followUp);
    expect(labelsOf(record)).toEqual({
      followUpPriority: "正常跟进",
      nextFollowUpLabel: "8月02日",
      lastContactLabel: "今天",
      updatedAt: stamp,
    });
  });

  it("recording a communication puts it first and marks today's contact", () => {
    const entry = { ...earlier, id: "m2", occurredAt: "今天 20:00" };
    const record = withCommunication(customer, entry, now);
    expect(record.communications.map((c) => c.id)).toEqual(["m2", "m1"]);
    expect(labelsOf(record)).toEqual({
      followUpPriority: "立即推进",
      nextFollowUpLabel: "明天",
      lastContactLabel: "今天",
      updatedAt: stamp,
    });
    expect(record.followUp).toBe(customer.followUp);
  });

  it.each([
    ["withFollowUp", () => withFollowUp(customer, followUpAt("2026-07-31T09:00:00"), now)],
    ["addedToTodaysFollowUps", () => addedToTodaysFollowUps(customer, now)],
    ["withFollowUpCompleted", () => withFollowUpCompleted(customer, "明天", now)],
    ["withCommunication", () => withCommunication(customer, earlier, now)],
  ])("%s leaves the given record and its other fields alone", (_name, act) => {
    const before = structuredClone(customer);
    const record = act();
    expect(customer).toEqual(before);
    expect(record).not.toBe(customer);
    expect(record.company).toBe("Atlas");
    expect(record.createdAt).toBe(customer.createdAt);
  });
});
