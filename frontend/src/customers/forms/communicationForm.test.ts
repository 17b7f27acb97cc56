import { describe, expect, it } from "vitest";

import {
  communicationDraft,
  communicationEntry,
  communicationProblem,
  CONTENT_REQUIRED,
} from "./communicationForm";
import { pinTimeZone } from "../../foundation/testing/timeZone";

pinTimeZone("America/New_York", 300);

// 21:05 on 27 July in New York, already 28 July in UTC.
const openedAt = new Date("2026-07-28T01:05:00.000Z");
const draft = communicationDraft(openedAt);

describe("the communication form", () => {
  it("starts on WhatsApp at the local time of opening", () => {
    expect(draft).toEqual({ channel: "WhatsApp", time: "2026-07-27T21:05", title: "", content: "", note: "" });
  });

  it.each<[string, string]>([
    ["", CONTENT_REQUIRED],
    [" \n ", CONTENT_REQUIRED],
    ["确认样品", ""],
  ])("content %j gives %j", (content, problem) => {
    expect(communicationProblem({ ...draft, content })).toBe(problem);
  });

  it("records content without a note as its summary", () => {
    const entry = communicationEntry({ ...draft, content: "  客户确认样品 ", time: "2026-08-02T09:30" }, openedAt, "m1");
    expect(entry).toEqual({
      id: "m1",
      occurredAt: "2026/08/02 09:30",
      channel: "WhatsApp",
      title: "客户沟通",
      summary: "客户确认样品",
      originalContent: "客户确认样品",
      aiSummary: "",
      note: "",
    });
  });

  it("takes the note as summary when there is one", () => {
    const entry = communicationEntry(
      { ...draft, channel: "邮件", title: " 样品反馈 ", content: "原文", note: " 周五前报价 " },
      openedAt,
      "m2",
    );
    expect([entry.title, entry.summary, entry.note, entry.channel]).toEqual(["样品反馈", "周五前报价", "周五前报价", "邮件"]);
  });

  it("records the opening time when the time field was cleared", () => {
    expect(communicationEntry({ ...draft, content: "x", time: "" }, openedAt).occurredAt).toBe("2026/07/27 21:05");
  });

  it("makes a fresh id for every entry", () => {
    const a = communicationEntry({ ...draft, content: "x" }, openedAt);
    const b = communicationEntry({ ...draft, content: "x" }, openedAt);
    expect(a.id).not.toBe(b.id);
  });
});
