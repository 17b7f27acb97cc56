import { describe, expect, it } from "vitest";

import type { CustomerRecognitionFields, CustomerRecognitionResult, CustomerRecord } from "../api/types";
import { isUsable, MERGED_FIELDS, mergeRecognition, NUMBER_FIELDS, timeLabel } from "./recognitionMerge";
import { customerWith } from "../testing/customer";
import { pinTimeZone } from "../../foundation/testing/timeZone";

pinTimeZone("Asia/Shanghai", -480);

const now = new Date("2026-07-28T06:07:00.000Z"); // 14:07 in Shanghai
const text = "  Hi, we need 800 chairs, CIF Manzanillo.  ";

// What a recognition that found nothing looks like: empty texts, null numbers and concerns.
const emptyFields = (): CustomerRecognitionFields =>
  Object.fromEntries(
    MERGED_FIELDS.map((field) => [field, NUMBER_FIELDS.includes(field) || field === "concerns" ? null : ""]),
  ) as unknown as CustomerRecognitionFields;

function recognition(
  fields: Partial<CustomerRecognitionFields> = {},
  extra: Partial<CustomerRecognitionResult> = {},
): CustomerRecognitionResult {
  return {
    fields: { ...emptyFields(), ...fields },
    communication: { occurredAt: "", channel: "", title: "", summary: "" },
    analysis: { title: "", summary: "", dealProbability: null },
    warnings: [],
    ...extra,
  };
}

const solis = customerWith("solis", {
  company: "Solis Import LLC",
  contactName: "Diego",
  stage: "已报价",
  estimatedPurchaseAmount: 15200,
  currency: "USD",
  notes: "老客户",
  lastContactLabel: "3天前",
  dealProbability: 48,
});

describe("isUsable", () => {
  it.each<[unknown, boolean]>([
    [null, false],
    [undefined, false],
    ["", false],
    [[], false],
    ["x", true],
    [0, true],
    [[{ label: "价格", status: "待回应" }], true],
  ])("%j is %s", (value, usable) => {
    expect(isUsable(value)).toBe(usable);
  });
});

describe("mergeRecognition", () => {
  it("leaves the stage of an existing customer but takes a new contact name", () => {
    const merged = mergeRecognition(
      recognition({ stage: "已成交", contactName: "Diego Ramírez", estimatedPurchaseAmount: 1, notes: "AI" }),
      solis,
      now,
      text,
    );
    expect([merged.stage, merged.contactName, merged.estimatedPurchaseAmount, merged.notes]).toEqual([
      "已报价",
      "Diego Ramírez",
      15200,
      "老客户",
    ]);
  });

  it("takes every usable field for a new customer, the stage included", () => {
    const concerns = [{ label: "价格", status: "待回应" }];
    const merged = mergeRecognition(
      recognition({ company: "Solis", stage: "已报价", currency: "USD", estimatedPurchaseAmount: 15200, concerns }),
      null,
      now,
      text,
    );
    expect(merged).toMatchObject({ company: "Solis", stage: "已报价", currency: "USD", estimatedPurchaseAmount: 15200, concerns });
    expect(merged.createdAt).toBe(now.toISOString());
    expect(merged.id).toMatch(/^[0-9a-f-]{36}$/);
  });

  it("takes the analysis's probability when the fields have none", () => {
    const merged = mergeRecognition(
      recognition({ company: "Orion" }, { analysis: { title: "", summary: "", dealProbability: 60 } }),
      null,
      now,
      text,
    );
    expect(merged.dealProbability).toBe(60);
    expect(merged.aiHistory).toHaveLength(1);
    expect(merged.aiHistory[0]).toMatchObject({
      analyzedAt: "今天 14:07",
      title: "AI 分析 · 待分析",
      summary: "已根据最新资料更新客户判断。",
      dealProbability: 60,
    });
  });

  it("adds no communication without channel, title or summary, and keeps the last contact", () => {
    const merged = mergeRecognition(
      recognition({}, { communication: { occurredAt: "昨天", channel: " ", title: "", summary: "" } }),
      solis,
      now,
      text,
    );
    expect(merged.communications).toEqual([]);
    expect(merged.lastContactLabel).toBe("3天前");
  });

  it("puts a recognised communication first with the pasted text", () => {
    const earlier = { ...solis, communications: [{ id: "old" } as CustomerRecord["communications"][0]] };
    const merged = mergeRecognition(
      recognition({}, { communication: { occurredAt: "", channel: "", title: "", summary: " 要 800 把椅子 " } }),
      earlier,
      now,
      text,
    );
    expect(merged.communications.map((c) => c.id).slice(1)).toEqual(["old"]);
    expect(merged.communications[0]).toMatchObject({
      occurredAt: "今天 14:07",
      channel: "AI 录入",
      title: "客户最新沟通",
      summary: "要 800 把椅子",
      originalContent: "Hi, we need 800 chairs, CIF Manzanillo.",
      aiSummary: "要 800 把椅子",
      note: "",
    });
    expect(merged.lastContactLabel).toBe("今天");
    // The analysis has no text, but the customer's probability still counts.
    expect(merged.aiHistory[0]).toMatchObject({ summary: "要 800 把椅子", dealProbability: 48 });
  });

  it("adds no analysis without title, summary or any probability", () => {
    const merged = mergeRecognition(recognition({ company: "X" }), null, now, text);
    expect(merged.aiHistory).toEqual([]);
  });

  it("ignores values of the wrong kind from a nonsense answer", () => {
    const nonsense = {
      company: 42,
      dealProbability: "very high",
      concerns: ["price"],
      email: "buyer@example.com",
    } as unknown as Partial<CustomerRecognitionFields>;
    const merged = mergeRecognition(recognition(nonsense), null, now, text);
    expect([merged.company, merged.dealProbability, merged.concerns, merged.email]).toEqual([
      "",
      null,
      [],
      "buyer@example.com",
    ]);
  });

  it("survives an answer without fields, communication or analysis", () => {
    const unanalysed = { ...solis, dealProbability: null };
    const bare = { warnings: [] } as unknown as CustomerRecognitionResult;
    const merged = mergeRecognition(bare, unanalysed, now, text);
    expect(merged).toEqual({ ...unanalysed, updatedAt: now.toISOString() });
  });

  it("does not change the existing record", () => {
    const before = structuredClone(solis);
    mergeRecognition(recognition({ concerns: [{ label: "a", status: "b" }] }), solis, now, text);
    expect(solis).toEqual(before);
  });

  it("writes the time label in 24-hour local time", () => {
    expect(timeLabel(new Date("2026-07-27T16:05:00.000Z"))).toBe("今天 00:05");
  });
});
