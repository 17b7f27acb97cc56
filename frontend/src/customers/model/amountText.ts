// How amounts and percentages read in the customer book. Unknown figures read "待分析",
// never 0, so an unanalysed customer is not mistaken for a lost one.

export const UNKNOWN_FIGURE = "待分析";

const wholeNumber = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

// "USD 8,600"; without a currency just "8,600".
export function amountText(amount: number | null, currency = ""): string {
  if (amount === null || !Number.isFinite(amount)) {
    return UNKNOWN_FIGURE;
  }
  const code = currency.trim();
  const figure = wholeNumber.format(amount);
  return code === "" ? figure : `${code} ${figure}`;
}

// The summary strip's compact form: "8.6K", "250K".
export function shortAmountText(amount: number): string {
  const size = Math.abs(amount);
  if (size >= 100_000) {
    return `${wholeNumber.format(amount / 1000)}K`;
  }
  if (size >= 1000) {
    return `${(amount / 1000).toFixed(1)}K`;
  }
  return amountText(amount);
}

export function percentText(value: number | null): string {
  if (value === null || !Number.isFinite(value)) {
    return UNKNOWN_FIGURE;
  }
  return `${Math.round(value)}%`;
}
