// The texts of a customer's detail view that are worked out from the record.
import type { CustomerRecord } from "../api/types";
import { amountText, percentText, UNKNOWN_FIGURE } from "../model/amountText";
import { currentFollowUp } from "../follow-ups/followUpDraft";
import { describeFollowUp } from "../follow-ups/followUpDescription";

export const NOT_FILLED = "未填写";

export function orNotFilled(value: string): string {
  return (value ?? "").trim() === "" ? NOT_FILLED : value;
}

export function orUnknown(value: string): string {
  return (value ?? "").trim() === "" ? UNKNOWN_FIGURE : value;
}

export function detailSubtitle(customer: CustomerRecord): string {
  const parts = [customer.country, customer.source, customer.coreProduct].filter(
    (part) => (part ?? "").trim() !== "",
  );
  return parts.length > 0 ? parts.join(" · ") : "客户资料";
}

// Amount × probability, in the amount's currency; unknown when either is.
export function weightedAmountText(customer: CustomerRecord): string {
  const { estimatedPurchaseAmount: amount, dealProbability: probability } = customer;
  if (amount === null || probability === null) return UNKNOWN_FIGURE;
  return amountText((amount * probability) / 100, customer.currency);
}

// The newest communication's AI summary, else its own summary; null without one.
export function latestSummary(customer: CustomerRecord): string | null {
  const latest = customer.communications?.[0];
  if (!latest) return null;
  return latest.aiSummary || latest.summary || null;
}

export interface ScoreFigure {
  label: string;
  value: string;
  detail: string;
}

export function scoreFigures(customer: CustomerRecord): ScoreFigure[] {
  const currency = customer.currency;
  return [
    { label: "成交概率", value: percentText(customer.dealProbability), detail: customer.stage },
    {
      label: "预估采购金额",
      value: amountText(customer.estimatedPurchaseAmount, currency),
      detail: "当前询盘",
    },
    {
      label: "预计成交周期",
      value: orUnknown(customer.expectedCloseWindow),
      detail: customer.followUpPriority,
    },
    {
      label: "客户价值",
      value: customer.customerValue,
      detail: amountText(customer.cumulativeRevenue, currency),
    },
    {
      label: "复购概率",
      value: percentText(customer.repurchaseProbability),
      detail: `历史订单 ${customer.orderCount} 次`,
    },
    {
      label: "风险等级",
      value: customer.riskLevel,
      detail: customer.concerns?.[0]?.label || UNKNOWN_FIGURE,
    },
  ];
}

export function contactStrip(customer: CustomerRecord): Array<[string, string]> {
  const person = [customer.contactName, customer.jobTitle].filter((part) => part).join(" · ");
  return [
    ["联系人 / 职位", orNotFilled(person)],
    ["手机 / 电话", orNotFilled(customer.phone)],
    ["邮箱", orNotFilled(customer.email)],
    ["WhatsApp", orNotFilled(customer.whatsapp)],
    ["微信", orNotFilled(customer.wechat)],
    ["国际站账号", orNotFilled(customer.alibabaAccount)],
  ];
}

export interface FollowUpSummary {
  schedule: string | null; // "8月12日 14:00 · 明天"
  relative: string | null;
  note: string;
}

export function followUpSummary(customer: CustomerRecord, now: Date): FollowUpSummary {
  const current = currentFollowUp(customer.followUp);
  const description = current && describeFollowUp(current.scheduledAt, now);
  return {
    schedule: description ? `${description.primary} · ${description.relative}` : null,
    relative: description ? description.relative : null,
    note: current?.note ?? "",
  };
}

export function adviceText(customer: CustomerRecord): string {
  return customer.dealProbability === null
    ? "先补充客户聊天记录和询盘信息。"
    : "优先确认交期、付款节点与首批交付数量。";
}
