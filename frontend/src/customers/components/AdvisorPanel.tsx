import { Sparkles } from "lucide-react";

import type { CustomerRecord } from "../api/types";
import { adviceText, followUpSummary, latestSummary } from "../detail/detailText";

// "AI 销售参谋": the latest analysis and communication, the advice and the follow-up.
export function AdvisorPanel({ customer }: { customer: CustomerRecord }) {
  const analysis = customer.aiHistory?.[0];
  const followUp = followUpSummary(customer, new Date());
  return (
    <aside className="advisor-panel" aria-labelledby="advisor-title">
      <p className="panel-kicker">AI SALES ADVISOR</p>
      <h2 id="advisor-title">
        <Sparkles size={14} aria-hidden="true" /> AI 销售参谋
      </h2>
      <p className="advisor-meta">{`最近分析 · ${analysis?.analyzedAt || "尚未分析"}`}</p>
      <section>
        <h3>最近沟通摘要</h3>
        <p>{latestSummary(customer) ?? "录入沟通后显示摘要。"}</p>
      </section>
      <section>
        <h3>建议推进</h3>
        <p>{adviceText(customer)}</p>
      </section>
      <section>
        <h3>跟进安排</h3>
        <p>{followUp.relative ?? "待安排"}</p>
        <p className="advisor-note">{followUp.note || "暂未填写跟进备注"}</p>
      </section>
      <section>
        <h3>客户备注</h3>
        <p>{customer.notes || "暂未填写备注"}</p>
      </section>
    </aside>
  );
}
