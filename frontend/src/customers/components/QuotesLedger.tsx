import { ArrowLeft } from "lucide-react";

import type { CustomerRecord } from "../api/types";
import { amountText } from "../model/amountText";
import { orNotFilled } from "../detail/detailText";
import { customerDisplayName } from "../model/displayName";
import { CustomerLink } from "./CustomerLink";
import { FactList } from "./FactList";
import { ledgerFigures, monthQuotes } from "../detail/quotesLedger";

export interface QuotesLedgerProps {
  customers: readonly CustomerRecord[];
  loading: boolean;
  onBack: () => void;
  onOpen: (id: string) => void;
}

// This month's quotes across the customer book.
export function QuotesLedger(props: QuotesLedgerProps) {
  const entries = monthQuotes(props.customers, new Date());
  const figures = ledgerFigures(entries);
  const empty = props.loading ? "正在读取本地报价数据" : "本月暂无报价记录";
  return (
    <div className="quotes-ledger">
      <header className="workspace-header">
        <div>
          <p className="panel-kicker">QUOTATION LEDGER</p>
          <h1 tabIndex={-1}>当月报价记录</h1>
        </div>
        <div className="workspace-actions">
          <button type="button" className="button-secondary" onClick={props.onBack}>
            <ArrowLeft size={14} aria-hidden="true" /> 返回客户列表
          </button>
        </div>
      </header>
      <section className="summary-strip ledger-figures" aria-label="当月报价概览">
        <FactList
          rows={[
            ["报价数量", String(figures.count)],
            ["涉及客户", String(figures.customers)],
            ["报价总额", amountText(figures.total)],
          ]}
        />
      </section>
      <div className="customer-table-scroll">
        <table className="customer-table" aria-label="当月报价记录">
          <thead>
            <tr>
              {["客户", "报价编号", "日期", "产品", "金额", "贸易条款", "状态"].map((label) => (
                <th key={label}>{label}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {entries.length === 0 || props.loading ? (
              <tr>
                <td className="table-empty" colSpan={7}>
                  {empty}
                </td>
              </tr>
            ) : (
              entries.map(({ customer, quote }) => (
                <tr key={`${customer.id}-${quote.id}`}>
                  <td>
                    <CustomerLink
                      id={customer.id}
                      name={customerDisplayName(customer)}
                      onOpen={props.onOpen}
                    />
                  </td>
                  <td>{quote.code}</td>
                  <td>{quote.issuedAt}</td>
                  <td>{quote.products || orNotFilled(customer.coreProduct)}</td>
                  <td className="figure">{amountText(quote.amount, quote.currency)}</td>
                  <td>{orNotFilled(quote.tradeTerm)}</td>
                  <td>{quote.status || "已记录"}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
    </div>
  );
}
