// The exchange-rate block: its states, the rate list and the converter.
import type { ExchangeRateSnapshot } from "./api/types";

export type RateState = "loading" | "live" | "cached" | "error";

export const RATE_CURRENCIES = ["USD", "EUR", "GBP", "AED"] as const;
export const CONVERTER_CURRENCIES = ["CNY", ...RATE_CURRENCIES] as const;
export type Currency = (typeof CONVERTER_CURRENCIES)[number];

export const RATE_REFRESH_MS = 600_000;
export const DEFAULT_SOURCE = "FXRatesAPI";

export const RATE_MARKERS: Record<RateState, string> = {
  live: "实时数据",
  cached: "缓存数据",
  error: "暂时不可用",
  loading: "正在同步",
};

// A cached view keeps its marker while it refreshes.
export function loadingState(current: RateState): RateState {
  return current === "cached" ? "cached" : "loading";
}

export function answeredState(snapshot: ExchangeRateSnapshot): RateState {
  return snapshot.cached ? "cached" : "live";
}

// Yuan per unit of the currency; the yuan itself is 1 even when a snapshot leaves it out.
// null when the snapshot has no usable rate for it.
export function rateOf(snapshot: ExchangeRateSnapshot | null, code: string): number | null {
  const rate = snapshot?.rates?.[code] ?? (snapshot && code === "CNY" ? 1 : undefined);
  return typeof rate === "number" && Number.isFinite(rate) && rate > 0 ? rate : null;
}

export function rateText(snapshot: ExchangeRateSnapshot | null, code: string): string {
  const rate = rateOf(snapshot, code);
  return rate === null ? "——" : rate.toFixed(4);
}

export const RATES_UNAVAILABLE = "汇率暂不可用";
export const RATES_PENDING = "正在获取实时汇率";

const RESULT_FORMAT = new Intl.NumberFormat("en-US", {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

export interface Conversion {
  amount: string;
  source: Currency;
  target: Currency;
}

export function convertedText(
  conversion: Conversion,
  snapshot: ExchangeRateSnapshot | null,
  state: RateState,
): string {
  if (state === "error") return RATES_UNAVAILABLE;
  const amount = conversion.amount.trim() === "" ? NaN : Number(conversion.amount);
  if (!snapshot || !Number.isFinite(amount) || amount < 0) return RATES_PENDING;
  const from = rateOf(snapshot, conversion.source);
  const to = rateOf(snapshot, conversion.target);
  // A snapshot without one of the two currencies cannot convert between them.
  if (from === null || to === null) return RATES_UNAVAILABLE;
  return `${RESULT_FORMAT.format((amount * from) / to)} ${conversion.target}`;
}
