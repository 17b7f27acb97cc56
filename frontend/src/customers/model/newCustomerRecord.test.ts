import { describe, expect, it } from "vitest";

import { normalizeCustomer } from "./normalizeCustomer";
import { newCustomerRecord } from "./newCustomerRecord";

const time = new Date("2026-08-01T09:30:15.250Z");

describe("newCustomerRecord", () => {
  it("takes the contact card as given and starts every business field at its default", () => {
    const record = newCustomerRecord(
      { company: " Atlas ", country: "德国", phone: "", notes: "首选邮件" },
      time,
      "given-id",
    );
    expect(record).toEqual({
      id: "given-id",
      company: " Atlas ",
      country: "德国",
      contactName: "",
      jobTitle: "",
      phone: "",
      email: "",
      whatsapp: "",
      wechat: "",
      alibabaAccount: "",
      website: "",
      address: "",
      source: "",
      notes: "首选邮件",
      pinnedAt: "",
      stage: "待分析",
      dealProbability: null,
      estimatedPurchaseAmount: null,
      currency: "",
      followUpPriority: "待安排",
      expectedCloseWindow: "",
      orderCount: 0,
      cumulativeRevenue: 0,
      repurchaseProbability: null,
      lastContactLabel: "尚未联系",
      nextFollowUpLabel: "待安排",
      followUp: null,
      customerValue: "待分析",
      riskLevel: "待分析",
      coreProduct: "",
      estimatedQuantity: "",
      targetDelivery: "",
      tradeTerm: "",
      concerns: [],
      communications: [],
      quotes: [],
      orders: [],
      aiHistory: [],
      createdAt: "2026-08-01T09:30:15.250Z",
      updatedAt: "2026-08-01T09:30:15.250Z",
    });
    expect(normalizeCustomer(record)).toEqual(record);
  });

  it("ignores business fields smuggled in with the contact card", () => {
    const smuggled = { company: "X", stage: "已成交", dealProbability: 90, id: "other" };
    const record = newCustomerRecord(smuggled as never, time, "kept");
    expect(record).toMatchObject({ id: "kept", stage: "待分析", dealProbability: null });
  });

  it("makes a fresh lower-case UUID when no id is given", () => {
    const first = newCustomerRecord({}, time);
    const second = newCustomerRecord({}, time);
    expect(first.id).toMatch(/^[\da-f]{8}-[\da-f]{4}-4[\da-f]{3}-[89ab][\da-f]{3}-[\da-f]{12}$/);
    expect(second.id).not.toBe(first.id);
  });

  it("gives every record lists of its own", () => {
    const first = newCustomerRecord({}, time, "a");
    const second = newCustomerRecord({}, time, "b");
    first.concerns.push({ label: "价格", status: "待回应" });
    expect(second.concerns).toEqual([]);
  });
});
