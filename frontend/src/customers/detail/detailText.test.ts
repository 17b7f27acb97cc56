import { describe, expect, it } from "vitest";

import type { CustomerCommunication, CustomerRecord } from "../api/types";
import {
  adviceText,
  contactStrip,
  detailSubtitle,
  followUpSummary,
  latestSummary,
  scoreFigures,
  weightedAmountText,
} from "./detailText";
import { customerWith } from "../testing/customer";
import { pinTimeZone } from "../../foundation/testing/timeZone";

pinTimeZone("Asia/Shanghai", -480);

const chat = (fields: Partial<CustomerCommunication>): CustomerCommunication => ({
  id: "c",
  occurredAt: "",
  channel: "",
  title: "",
  summary: "",
  originalContent: "",
  aiSummary: "",
  note: "",
  ...fields,
});

describe("detail texts", () => {
  it.each<[string, Partial<CustomerRecord>, string]>([
    ["all three parts", { country: "德国", source: "国际站", coreProduct: "收纳箱" }, "德国 · 国际站 · 收纳箱"],
    ["blank parts left out", { country: "德国", source: "  ", coreProduct: "收纳箱" }, "德国 · 收纳箱"],
    ["none", {}, "客户资料"],
  ])("subtitle with %s", (_name, fields, text) => {
    expect(detailSubtitle(customerWith("x", fields))).toBe(text);
  });

  it.each<[string, Partial<CustomerRecord>, string]>([
    ["amount and probability", { estimatedPurchaseAmount: 10000, dealProbability: 33, currency: "USD" }, "USD 3,300"],
    ["no probability", { estimatedPurchaseAmount: 10000, dealProbability: null }, "待分析"],
    ["no amount", { estimatedPurchaseAmount: null, dealProbability: 50 }, "待分析"],
  ])("weighted amount with %s", (_name, fields, text) => {
    expect(weightedAmountText(customerWith("x", fields))).toBe(text);
  });

  it.each<[string, CustomerCommunication[], string | null]>([
    ["the AI summary first", [chat({ aiSummary: "AI", summary: "own" }), chat({ aiSummary: "older" })], "AI"],
    ["else the summary", [chat({ summary: "own" })], "own"],
    ["none", [], null],
  ])("latest summary: %s", (_name, communications, text) => {
    expect(latestSummary(customerWith("x", { communications }))).toBe(text);
  });

  it("fills the score strip, unknown figures as 待分析", () => {
    const customer = customerWith("x", {
      stage: "已报价",
      dealProbability: 48,
      estimatedPurchaseAmount: null,
      currency: "USD",
      cumulativeRevenue: 38600,
      orderCount: 2,
      concerns: [{ label: "价格", status: "待回应" }],
    });
    expect(scoreFigures(customer).map((f) => [f.label, f.value, f.detail])).toEqual([
      ["成交概率", "48%", "已报价"],
      ["预估采购金额", "待分析", "当前询盘"],
      ["预计成交周期", "待分析", "待安排"],
      ["客户价值", "待分析", "USD 38,600"],
      ["复购概率", "待分析", "历史订单 2 次"],
      ["风险等级", "待分析", "价格"],
    ]);
  });

  it("shows 未填写 for empty contact details and joins name and title", () => {
    expect(contactStrip(customerWith("x", { contactName: "Lena", jobTitle: "采购经理" }))).toEqual([
      ["联系人 / 职位", "Lena · 采购经理"],
      ["手机 / 电话", "未填写"],
      ["邮箱", "未填写"],
      ["WhatsApp", "未填写"],
      ["微信", "未填写"],
      ["国际站账号", "未填写"],
    ]);
  });

  it("describes an open follow-up and ignores a completed one", () => {
    const now = new Date("2026-07-28T10:00:00+08:00");
    const followUp = { scheduledAt: "2026-07-29T07:00:00.000Z", note: "寄样", completedAt: "" };
    expect(followUpSummary(customerWith("x", { followUp }), now)).toEqual({
      schedule: "7月29日 15:00 · 明天",
      relative: "明天",
      note: "寄样",
    });
    const done = { ...followUp, completedAt: "2026-07-29T08:00:00.000Z" };
    expect(followUpSummary(customerWith("x", { followUp: done }), now).schedule).toBeNull();
  });

  it("advises gathering material before a probability is known", () => {
    expect(adviceText(customerWith("x"))).toBe("先补充客户聊天记录和询盘信息。");
    expect(adviceText(customerWith("x", { dealProbability: 0 }))).toBe("优先确认交期、付款节点与首批交付数量。");
  });
});
