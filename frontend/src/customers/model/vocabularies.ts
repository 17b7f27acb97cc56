// The label values the customer book offers, in the order the forms list them. Stages and
// priorities are ordered: their position is their rank when the list is sorted.

export const CUSTOMER_STAGES = [
  "待分析",
  "需求确认",
  "已报价",
  "样品阶段",
  "价格谈判",
  "待付款",
  "已成交",
] as const;

export const FOLLOW_UP_PRIORITIES = ["待安排", "正常跟进", "今日处理", "立即推进", "已逾期"] as const;

export const CUSTOMER_VALUES = ["待分析", "A 级", "B 级", "C 级"] as const;

export const RISK_LEVELS = ["待分析", "低", "中", "高"] as const;

// A customer with one of these priorities is due today.
export const URGENT_PRIORITIES: readonly string[] = ["已逾期", "立即推进", "今日处理"];

export type CustomerStage = (typeof CUSTOMER_STAGES)[number];
export type FollowUpPriority = (typeof FOLLOW_UP_PRIORITIES)[number];

function rankIn(values: readonly string[], label: string): number | null {
  const rank = values.indexOf(label);
  return rank < 0 ? null : rank;
}

// Labels outside the vocabulary (older or hand-edited records) have no rank.
export function stageRank(stage: string): number | null {
  return rankIn(CUSTOMER_STAGES, stage);
}

export function priorityRank(priority: string): number | null {
  return rankIn(FOLLOW_UP_PRIORITIES, priority);
}

export function isUrgentPriority(priority: string): boolean {
  return URGENT_PRIORITIES.includes(priority);
}
