import { memo } from "react";

import type { CustomerRecord } from "../api/types";
import { shortAmountText } from "../model/amountText";
import { customerSummary } from "../list/customerSummary";
import { FactList } from "./FactList";

// Figures over every loaded customer, whatever the filters.
export const SummaryStrip = memo(function SummaryStrip({
  customers,
}: {
  customers: readonly CustomerRecord[];
}) {
  const summary = customerSummary(customers);
  const figures: Array<[string, string]> = [
    ["客户总数", String(summary.total)],
    ["高成交机会", String(summary.highProbability)],
    ["预估采购总额", shortAmountText(summary.potentialAmount)],
    ["本月预测成交", shortAmountText(summary.weightedForecast)],
    ["今日待跟进", String(summary.dueToday)],
  ];
  return (
    <section className="summary-strip" aria-label="客户机会概览">
      <FactList rows={figures} />
    </section>
  );
});
