// How an AI recognition of pasted text becomes a customer record: a new one (mode "new") or
// the open customer with the latest communication added (mode "communication").
import { randomId } from "../../foundation/bridge/clock";
import type { CustomerAIAnalysis, CustomerCommunication, CustomerRecognitionFields, CustomerRecognitionResult, CustomerRecord } from "../api/types";
import { localClock } from "../../foundation/calendar/localCalendar";
import { CONTACT_FIELDS, newCustomerRecord } from "../model/newCustomerRecord";

export type MergedField = keyof CustomerRecognitionFields;

export const MERGED_FIELDS: readonly MergedField[] = [
  ...CONTACT_FIELDS,
  "stage",
  "dealProbability",
  "estimatedPurchaseAmount",
  "currency",
  "followUpPriority",
  "expectedCloseWindow",
  "repurchaseProbability",
  "nextFollowUpLabel",
  "customerValue",
  "riskLevel",
  "coreProduct",
  "estimatedQuantity",
  "targetDelivery",
  "tradeTerm",
  "concerns",
];

// An existing customer's own judgement of these is never overwritten by the AI.
export const PROTECTED_FIELDS: readonly MergedField[] = [
  "stage",
  "estimatedPurchaseAmount",
  "currency",
  "customerValue",
  "riskLevel",
  "notes",
];

export const NUMBER_FIELDS: readonly MergedField[] = [
  "dealProbability",
  "estimatedPurchaseAmount",
  "repurchaseProbability",
];

function isConcern(value: unknown): boolean {
  if (typeof value !== "object" || value === null) return false;
  const concern = value as Record<string, unknown>;
  return typeof concern.label === "string" && typeof concern.status === "string";
}

// A value of the wrong kind (text for a number, a list of anything but concerns) is no
// recognition at all, whatever the answer claimed.
function hasFieldKind(field: MergedField, value: unknown): boolean {
  if (NUMBER_FIELDS.includes(field)) return typeof value === "number";
  if (field === "concerns") return Array.isArray(value) && value.every(isConcern);
  return typeof value === "string";
}

export function isUsable(value: unknown): boolean {
  if (value === null || value === undefined) return false;
  if (typeof value === "string") return value !== "";
  if (Array.isArray(value)) return value.length > 0;
  if (typeof value === "number") return Number.isFinite(value);
  return true;
}

const trimmed = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

export function timeLabel(now: Date): string {
  return `今天 ${localClock(now)}`;
}

function recognisedNumber(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

function takeFields(record: CustomerRecord, fields: Partial<CustomerRecognitionFields>, existing: boolean) {
  const target = record as unknown as Record<string, unknown>;
  for (const field of MERGED_FIELDS) {
    if (existing && PROTECTED_FIELDS.includes(field)) continue;
    const value = fields[field];
    if (isUsable(value) && hasFieldKind(field, value)) target[field] = Array.isArray(value) ? structuredClone(value) : value;
  }
}

function communicationOf(
  result: CustomerRecognitionResult,
  now: Date,
  text: string,
): CustomerCommunication | null {
  const said = result.communication ?? ({} as CustomerRecognitionResult["communication"]);
  const channel = trimmed(said.channel);
  const title = trimmed(said.title);
  const summary = trimmed(said.summary);
  if (!channel && !title && !summary) return null;
  const finalSummary = summary || "已录入客户沟通内容";
  return {
    id: randomId(),
    occurredAt: trimmed(said.occurredAt) || timeLabel(now),
    channel: channel || "AI 录入",
    title: title || "客户最新沟通",
    summary: finalSummary,
    originalContent: text.trim(),
    aiSummary: finalSummary,
    note: "",
  };
}

function analysisOf(
  result: CustomerRecognitionResult,
  record: CustomerRecord,
  now: Date,
): CustomerAIAnalysis | null {
  const analysis = result.analysis ?? ({} as CustomerRecognitionResult["analysis"]);
  const title = trimmed(analysis.title);
  const summary = trimmed(analysis.summary);
  const probability = recognisedNumber(analysis.dealProbability) ?? record.dealProbability;
  if (!title && !summary && probability === null) return null;
  return {
    id: randomId(),
    analyzedAt: timeLabel(now),
    title: title || `AI 分析 · ${record.stage}`,
    summary: summary || trimmed(result.communication?.summary) || "已根据最新资料更新客户判断。",
    dealProbability: probability,
  };
}

// `existing` null: a new customer. The existing record is not changed.
export function mergeRecognition(
  result: CustomerRecognitionResult,
  existing: CustomerRecord | null,
  now: Date,
  text: string,
): CustomerRecord {
  const record = existing ? structuredClone(existing) : newCustomerRecord({}, now);
  const fields = result.fields ?? {};
  takeFields(record, fields, existing !== null);
  const analysisProbability = recognisedNumber(result.analysis?.dealProbability);
  if (recognisedNumber(fields.dealProbability) === null && analysisProbability !== null) {
    record.dealProbability = analysisProbability;
  }
  const communication = communicationOf(result, now, text);
  if (communication) {
    record.communications = [communication, ...(record.communications ?? [])];
    record.lastContactLabel = "今天";
  }
  const analysis = analysisOf(result, record, now);
  if (analysis) record.aiHistory = [analysis, ...(record.aiHistory ?? [])];
  record.updatedAt = now.toISOString();
  return record;
}
