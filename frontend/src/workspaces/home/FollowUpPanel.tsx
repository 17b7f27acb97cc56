import { Check } from "lucide-react";

import type { CustomerRecord } from "../../customers";
import { FOLLOW_UP_ROWS, priorityText, urgentCustomers } from "./dashboard";
import type { HomeCustomers } from "./useHomeCustomers";

function FollowUpRow({ customer, home }: { customer: CustomerRecord; home: HomeCustomers }) {
  const company = customer.company;
  return (
    <li className="follow-up-row">
      <div className="follow-up-who">
        <span className="follow-up-country">{customer.country || "未设置"}</span>
        <strong>{company}</strong>
        <span className="follow-up-meta">
          上次联系 {customer.lastContactLabel} · {priorityText(customer.followUpPriority)}
        </span>
      </div>
      <label className="follow-up-date">
        <span>下次跟进</span>
        <input
          type="date"
          aria-label={`设置 ${company} 下次跟进日期`}
          value={home.nextDates[customer.id] ?? ""}
          onChange={(event) => home.setNextDate(customer.id, event.target.value)}
        />
      </label>
      <button
        type="button"
        className="follow-up-done"
        aria-label={`完成跟进 ${company}`}
        title="保存本次跟进"
        disabled={home.saving.has(customer.id)}
        onClick={() => home.complete(customer)}
      >
        <Check size={16} aria-hidden />
      </button>
    </li>
  );
}

export function FollowUpPanel({ home }: { home: HomeCustomers }) {
  const urgent = urgentCustomers(home.customers);
  const rows = urgent.slice(0, FOLLOW_UP_ROWS);
  return (
    <section className="workspace-panel home-panel follow-ups" aria-labelledby="follow-ups-title">
      <header className="home-panel-head">
        <p className="panel-kicker">CUSTOMER ACTIONS</p>
        <h2 id="follow-ups-title">客户跟进</h2>
        <span className="panel-count">{urgent.length} 项待处理</span>
      </header>
      {home.error && (
        <p className="home-alert" role="alert">
          {home.error}
        </p>
      )}
      {home.loadState === "loading" ? (
        <p className="home-empty">正在读取本机客户数据</p>
      ) : rows.length === 0 ? (
        <p className="home-empty">今日客户已全部跟进</p>
      ) : (
        <ul className="follow-up-list" aria-label="今日待跟进客户">
          {rows.map((customer) => (
            <FollowUpRow key={customer.id} customer={customer} home={home} />
          ))}
        </ul>
      )}
    </section>
  );
}
