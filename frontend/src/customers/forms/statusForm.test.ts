import { describe, expect, it } from "vitest";

import { statusDraftOf, statusFields, withStatus } from "./statusForm";
import type { StatusDraft } from "./statusForm";
import { customerWith } from "../testing/customer";

const customer = customerWith("atlas", {
  stage: "已报价",
  estimatedPurchaseAmount: null,
  currency: "USD",
  orderCount: 2,
  cumulativeRevenue: 38600,
  notes: "首选 WhatsApp",
});
const draft = statusDraftOf(customer);

describe("the business-status form", () => {
  it("starts from the customer's values, a null amount as empty", () => {
    expect(draft).toEqual({
      stage: "已报价",
      estimatedPurchaseAmount: "",
      currency: "USD",
      orderCount: "2",
      cumulativeRevenue: "38600",
      customerValue: "待分析",
      riskLevel: "待分析",
      notes: "首选 WhatsApp",
    });
  });

  it.each<[string, Partial<StatusDraft>, Partial<ReturnType<typeof statusFields>>]>([
    ["an empty amount saves null", { estimatedPurchaseAmount: "" }, { estimatedPurchaseAmount: null }],
    ["a blank amount saves null", { estimatedPurchaseAmount: "  " }, { estimatedPurchaseAmount: null }],
    ["a negative amount saves 0", { estimatedPurchaseAmount: "-5" }, { estimatedPurchaseAmount: 0 }],
    ["an amount keeps its decimals", { estimatedPurchaseAmount: "8600.5" }, { estimatedPurchaseAmount: 8600.5 }],
    ["an order count of 2.7 saves 2", { orderCount: "2.7" }, { orderCount: 2 }],
    ["an order count that is no number saves 0", { orderCount: "abc" }, { orderCount: 0 }],
    ["a negative order count saves 0", { orderCount: "-3" }, { orderCount: 0 }],
    ["revenue that is no number saves 0", { cumulativeRevenue: "" }, { cumulativeRevenue: 0 }],
    ["the currency is trimmed and upper-cased", { currency: "  usd " }, { currency: "USD" }],
    ["the currency keeps at most 8 characters", { currency: "abcdefghij" }, { currency: "ABCDEFGH" }],
    ["notes are trimmed", { notes: "  寄样 \n" }, { notes: "寄样" }],
  ])("%s", (_name, change, saved) => {
    expect(statusFields({ ...draft, ...change })).toMatchObject(saved);
  });

  it("merges the fields into the customer with a new updatedAt", () => {
    const now = new Date("2026-07-28T02:00:00.000Z");
    const saved = withStatus(customer, { ...draft, stage: "价格谈判" }, now);
    expect(saved).toEqual({ ...customer, stage: "价格谈判", updatedAt: now.toISOString() });
  });
});
