import type { ReactNode } from "react";

import type { CustomerRecord, OrderRecord } from "../api/types";
import { amountText, percentText } from "../model/amountText";
import {
  followUpSummary,
  latestSummary,
  orNotFilled,
  orUnknown,
  weightedAmountText,
} from "../detail/detailText";
import type { DetailTab } from "../workspace/workspaceState";
import { tabLabel } from "./DetailTabs";
import { FactList } from "./FactList";

function Facts({ title, rows }: { title: string; rows: Array<[string, string]> }) {
  return (
    <section className="detail-card">
      <h3>{title}</h3>
      <FactList className="detail-facts" rows={rows} />
    </section>
  );
}

function Empty({ tab }: { tab: DetailTab }) {
  return (
    <div className="detail-empty">
      <strong>{`暂无${tabLabel(tab)}`}</strong>
      <span>后续记录会显示在这里</span>
    </div>
  );
}

function Overview({ customer }: { customer: CustomerRecord }) {
  const concerns: Array<[string, string]> =
    (customer.concerns ?? []).length > 0
      ? customer.concerns.map((concern) => [concern.label, concern.status])
      : [["当前状态", "待分析"]];
  return (
    <div className="detail-grid">
      <Facts
        title="核心需求"
        rows={[
          ["产品", orUnknown(customer.coreProduct)],
          ["预计数量", orUnknown(customer.estimatedQuantity)],
          ["目标交期", orUnknown(customer.targetDelivery)],
          ["贸易条款", orUnknown(customer.tradeTerm)],
        ]}
      />
      <Facts
        title="公司资料"
        rows={[
          ["国家/地区", orNotFilled(customer.country)],
          ["客户来源", orNotFilled(customer.source)],
          ["客户价值", customer.customerValue],
          ["风险等级", customer.riskLevel],
        ]}
      />
      <Facts title="客户顾虑" rows={concerns} />
      <Facts
        title="交易概况"
        rows={[
          ["预估采购金额", amountText(customer.estimatedPurchaseAmount, customer.currency)],
          ["加权预期金额", weightedAmountText(customer)],
          ["累计成交额", amountText(customer.cumulativeRevenue, customer.currency)],
          ["历史下单", `${customer.orderCount} 次`],
        ]}
      />
      <section className="detail-card span-full">
        <h3>最近沟通摘要</h3>
        <p>{latestSummary(customer) ?? "暂无沟通记录"}</p>
      </section>
      <section className="detail-card span-full">
        <h3>客户备注</h3>
        <p>{customer.notes || "暂未填写备注"}</p>
      </section>
    </div>
  );
}

function Communications({ customer }: { customer: CustomerRecord }) {
  return (
    <ol className="timeline">
      {(customer.communications ?? []).map((entry) => {
        const parts: Array<[string, string]> = [
          ["AI 摘要", entry.aiSummary],
          ["沟通原文", entry.originalContent],
          ["备注", entry.note],
        ];
        const present = parts.filter(([, text]) => text);
        return (
          <li key={entry.id}>
            <p className="timeline-meta">
              <span>{entry.occurredAt}</span>
              <strong>{entry.title}</strong>
              <span className="timeline-channel">{entry.channel}</span>
            </p>
            {present.length === 0 ? (
              <p>{entry.summary}</p>
            ) : (
              present.map(([label, text]) => (
                <div key={label} className="timeline-part">
                  <span>{label}</span>
                  <p>{text}</p>
                </div>
              ))
            )}
          </li>
        );
      })}
    </ol>
  );
}

function FollowUpPlan({ customer }: { customer: CustomerRecord }) {
  const summary = followUpSummary(customer, new Date());
  return (
    <Facts
      title="跟进计划"
      rows={[
        ["跟进优先级", customer.followUpPriority],
        ["下次跟进", summary.schedule ?? "待安排"],
        ["跟进备注", summary.note || "暂未填写跟进备注。"],
      ]}
    />
  );
}

function Line(props: { main: string; detail: string; amount: string; status: string }) {
  return (
    <li className="record-line">
      <div>
        <strong>{props.main}</strong>
        <span>{props.detail}</span>
      </div>
      <span className="record-amount">{props.amount}</span>
      <span className="record-status">{props.status}</span>
    </li>
  );
}

const joined = (parts: string[]) => parts.filter((part) => part).join(" · ");

function Quotes({ customer }: { customer: CustomerRecord }) {
  return (
    <ul className="record-lines">
      {(customer.quotes ?? []).map((quote) => (
        <Line
          key={quote.id}
          main={quote.code}
          detail={joined([quote.issuedAt, quote.products, quote.tradeTerm])}
          amount={amountText(quote.amount, quote.currency)}
          status={quote.status}
        />
      ))}
    </ul>
  );
}

function dateOf(time: string): string {
  const date = new Date(time);
  return Number.isNaN(date.getTime()) ? time : date.toLocaleDateString("zh-CN");
}

function Orders({ customer, linked }: { customer: CustomerRecord; linked: readonly OrderRecord[] }) {
  return (
    <ul className="record-lines">
      {linked.map((order) => (
        <Line
          key={`linked-${order.id}`}
          main={order.orderNumber}
          detail={dateOf(order.updatedAt)}
          amount={amountText(order.amount, order.currency)}
          status={order.status}
        />
      ))}
      {(customer.orders ?? []).map((order) => (
        <Line
          key={order.id}
          main={order.code}
          detail={order.orderedAt}
          amount={amountText(order.amount, order.currency)}
          status={order.status}
        />
      ))}
    </ul>
  );
}

function Contacts({ customer }: { customer: CustomerRecord }) {
  return (
    <Facts
      title="联系人"
      rows={[
        ["公司网站", orNotFilled(customer.website)],
        ["公司地址", orNotFilled(customer.address)],
        ["客户来源", orNotFilled(customer.source)],
        ["备注", orNotFilled(customer.notes)],
      ]}
    />
  );
}

function AiHistory({ customer }: { customer: CustomerRecord }) {
  return (
    <ol className="timeline">
      {(customer.aiHistory ?? []).map((entry) => (
        <li key={entry.id}>
          <p className="timeline-meta">
            <strong>{entry.title}</strong>
          </p>
          <p className="timeline-channel">{`${entry.analyzedAt} · 成交概率 ${percentText(entry.dealProbability)}`}</p>
          <p>{entry.summary}</p>
        </li>
      ))}
    </ol>
  );
}

function isEmpty(tab: DetailTab, customer: CustomerRecord, linked: readonly OrderRecord[]): boolean {
  switch (tab) {
    case "communications":
      return (customer.communications ?? []).length === 0;
    case "quotes":
      return (customer.quotes ?? []).length === 0;
    case "orders":
      return (customer.orders ?? []).length === 0 && linked.length === 0;
    case "ai-history":
      return (customer.aiHistory ?? []).length === 0;
    default:
      return false;
  }
}

export function DetailTabPanel(props: {
  tab: DetailTab;
  customer: CustomerRecord;
  linkedOrders: readonly OrderRecord[];
}): ReactNode {
  const { tab, customer, linkedOrders } = props;
  if (isEmpty(tab, customer, linkedOrders)) return <Empty tab={tab} />;
  switch (tab) {
    case "overview":
      return <Overview customer={customer} />;
    case "communications":
      return <Communications customer={customer} />;
    case "follow-up":
      return <FollowUpPlan customer={customer} />;
    case "quotes":
      return <Quotes customer={customer} />;
    case "orders":
      return <Orders customer={customer} linked={linkedOrders} />;
    case "contacts":
      return <Contacts customer={customer} />;
    case "ai-history":
      return <AiHistory customer={customer} />;
  }
}

