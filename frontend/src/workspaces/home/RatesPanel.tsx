import { RefreshCw } from "lucide-react";
import { useState } from "react";

import { twoDigits } from "../../foundation/calendar/localCalendar";
import {
  CONVERTER_CURRENCIES,
  convertedText,
  DEFAULT_SOURCE,
  RATE_CURRENCIES,
  RATE_MARKERS,
  rateText,
  type Conversion,
  type Currency,
} from "./rates";
import type { ExchangeRates } from "./useExchangeRates";

function updatedClock(updatedAt: string): string {
  const time = new Date(updatedAt);
  if (!updatedAt || Number.isNaN(time.getTime())) return "";
  return `${twoDigits(time.getHours())}:${twoDigits(time.getMinutes())}`;
}

function CurrencyChoice({ label, value, onChange }: { label: string; value: Currency; onChange: (c: Currency) => void }) {
  return (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value as Currency)}>
      {CONVERTER_CURRENCIES.map((code) => (
        <option key={code} value={code}>
          {code}
        </option>
      ))}
    </select>
  );
}

function Converter({ rates }: { rates: ExchangeRates }) {
  const [conversion, setConversion] = useState<Conversion>({ amount: "100", source: "USD", target: "CNY" });
  const change = (changes: Partial<Conversion>) => setConversion((current) => ({ ...current, ...changes }));
  return (
    <div className="rate-converter">
      <label>
        <span>金额</span>
        <input
          type="number"
          min={0}
          value={conversion.amount}
          onChange={(event) => change({ amount: event.target.value })}
        />
      </label>
      <CurrencyChoice label="原始币种" value={conversion.source} onChange={(source) => change({ source })} />
      <span aria-hidden>→</span>
      <CurrencyChoice label="目标币种" value={conversion.target} onChange={(target) => change({ target })} />
      <output className="converter-result" aria-label="换算结果">
        {convertedText(conversion, rates.snapshot, rates.state)}
      </output>
    </div>
  );
}

export function RatesPanel({ rates }: { rates: ExchangeRates }) {
  const { snapshot, state } = rates;
  const updated = snapshot ? updatedClock(snapshot.updatedAt) : "";
  return (
    <section className="workspace-panel home-panel rates" aria-labelledby="rates-title">
      <header className="home-panel-head">
        <p className="panel-kicker">EXCHANGE</p>
        <h2 id="rates-title">今日汇率</h2>
        <span className={`rate-marker ${state}`} role="status">
          {RATE_MARKERS[state]}
          {updated && <span className="rate-updated"> {updated}</span>}
        </span>
        <button
          type="button"
          className="icon-button"
          aria-label="刷新实时汇率"
          title="刷新实时汇率"
          disabled={state === "loading"}
          onClick={rates.refresh}
        >
          <RefreshCw size={15} aria-hidden />
        </button>
      </header>
      <dl className="rate-list">
        {RATE_CURRENCIES.map((code) => (
          <div key={code} className="rate-row">
            <dt>{code} / CNY</dt>
            <dd>{rateText(snapshot, code)}</dd>
          </div>
        ))}
      </dl>
      <Converter rates={rates} />
      <p className="rate-source">数据源 {snapshot?.source || DEFAULT_SOURCE}</p>
    </section>
  );
}
