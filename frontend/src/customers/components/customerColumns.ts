// The list's columns in order; every one but the follow-up column sorts by its field.
import type { CustomerSortKey } from "../list/sortCustomers";

export type CustomerColumn =
  | { kind: "sort"; key: CustomerSortKey; label: string }
  | { kind: "follow-up"; label: string };

export const CUSTOMER_COLUMNS: readonly CustomerColumn[] = [
  { kind: "sort", key: "company", label: "客户" },
  { kind: "sort", key: "stage", label: "当前阶段" },
  { kind: "follow-up", label: "跟进安排" },
  { kind: "sort", key: "dealProbability", label: "成交概率" },
  { kind: "sort", key: "estimatedPurchaseAmount", label: "预估采购金额" },
  { kind: "sort", key: "followUpPriority", label: "跟进优先级" },
  { kind: "sort", key: "expectedCloseWindow", label: "预计成交周期" },
  { kind: "sort", key: "orderCount", label: "历史下单" },
  { kind: "sort", key: "cumulativeRevenue", label: "累计成交额" },
  { kind: "sort", key: "repurchaseProbability", label: "复购概率" },
  { kind: "sort", key: "lastContactLabel", label: "最近联系" },
];
