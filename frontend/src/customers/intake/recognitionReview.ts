// What the AI intake dialog shows of a recognition before it is saved.
import type { CustomerConcern, CustomerRecognitionFields, CustomerRecognitionResult, CustomerRecord } from "../api/types";
import { amountText, UNKNOWN_FIGURE } from "../model/amountText";
import { isUsable } from "./recognitionMerge";

type TextField = "company" | "contactName" | "coreProduct" | "stage";

function recognisedText(fields: Partial<CustomerRecognitionFields>, field: TextField): string {
  const value = fields[field];
  return typeof value === "string" ? value : "";
}

function numberOrNull(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

export function reviewHeadline(
  result: CustomerRecognitionResult,
  customer: CustomerRecord | null,
): Array<[string, string]> {
  const fields = result.fields ?? {};
  const pick = (field: TextField, fallback: string) =>
    recognisedText(fields, field) || customer?.[field] || fallback;
  const amount = numberOrNull(fields.estimatedPurchaseAmount);
  const currency = typeof fields.currency === "string" ? fields.currency.trim() : "";
  const probability =
    numberOrNull(fields.dealProbability) ??
    numberOrNull(result.analysis?.dealProbability) ??
    customer?.dealProbability ??
    null;
  return [
    ["客户公司", pick("company", "未识别")],
    ["联系人", pick("contactName", "未识别")],
    ["产品", pick("coreProduct", UNKNOWN_FIGURE)],
    ["预估采购金额", amount === null ? UNKNOWN_FIGURE : amountText(amount, currency)],
    ["成交概率", probability === null ? UNKNOWN_FIGURE : `${probability}%`],
    ["当前阶段", pick("stage", UNKNOWN_FIGURE)],
  ];
}

const DETAIL_LABELS: ReadonlyArray<[keyof CustomerRecognitionFields, string]> = [
  ["country", "国家/地区"],
  ["jobTitle", "职位"],
  ["phone", "手机/电话"],
  ["email", "邮箱"],
  ["whatsapp", "WhatsApp"],
  ["wechat", "微信"],
  ["alibabaAccount", "国际站账号"],
  ["website", "公司网站"],
  ["address", "公司地址"],
  ["source", "客户来源"],
  ["notes", "备注"],
  ["estimatedQuantity", "预计数量"],
  ["targetDelivery", "目标交期"],
  ["tradeTerm", "贸易条款"],
  ["followUpPriority", "跟进优先级"],
  ["expectedCloseWindow", "预计成交时间"],
  ["repurchaseProbability", "复购概率"],
  ["nextFollowUpLabel", "下次跟进"],
  ["customerValue", "客户价值"],
  ["riskLevel", "风险等级"],
  ["concerns", "客户顾虑"],
];

function valueText(value: unknown): string {
  if (Array.isArray(value)) {
    return (value as CustomerConcern[]).map((c) => `${c?.label ?? ""}：${c?.status ?? ""}`).join("；");
  }
  return String(value);
}

// "AI 提取详情": one line per usable recognised field; empty when none.
export function reviewDetails(result: CustomerRecognitionResult): Array<[string, string]> {
  const fields = result.fields ?? {};
  return DETAIL_LABELS.filter(([field]) => isUsable(fields[field])).map(([field, label]) => [
    label,
    valueText(fields[field]),
  ]);
}

export function reviewSummary(result: CustomerRecognitionResult): string {
  return (typeof result.communication?.summary === "string" && result.communication.summary.trim()) || "未识别到可记录的沟通摘要";
}

export function reviewJudgement(result: CustomerRecognitionResult): string {
  return (typeof result.analysis?.summary === "string" && result.analysis.summary.trim()) || "已整理客户资料，暂无进一步判断。";
}

export function reviewWarnings(result: CustomerRecognitionResult): string[] {
  return Array.isArray(result.warnings) ? result.warnings.filter((w) => typeof w === "string" && w) : [];
}
