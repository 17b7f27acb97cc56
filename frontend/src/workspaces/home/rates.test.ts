import { describe, expect, it } from "vitest";

import type { ExchangeRateSnapshot } from "./api/types";
import { convertedText, loadingState, rateText, type Conversion } from "./rates";

const snapshot = (rates: Record<string, number>, cached = false): ExchangeRateSnapshot => ({
  base: "CNY",
  cached,
  rates,
  source: "FXRatesAPI",
  updatedAt: "2026-12-15T08:00:00Z",
});

const FULL = snapshot({ CNY: 1, USD: 7.2, EUR: 7.8, GBP: 9.1, AED: 1.96 });
const convert = (amount: string, source = "USD", target = "CNY") =>
  ({ amount, source, target }) as Conversion;

describe("converter", () => {
  it.each([
    { name: "USD to CNY", c: convert("100"), snap: FULL, state: "live", text: "720.00 CNY" },
    { name: "CNY to USD", c: convert("720", "CNY", "USD"), snap: FULL, state: "live", text: "100.00 USD" },
    { name: "EUR to GBP", c: convert("91", "EUR", "GBP"), snap: FULL, state: "cached", text: "78.00 GBP" },
    { name: "large amounts grouped", c: convert("1000000"), snap: FULL, state: "live", text: "7,200,000.00 CNY" },
    { name: "zero", c: convert("0"), snap: FULL, state: "live", text: "0.00 CNY" },
    { name: "error state", c: convert("100"), snap: FULL, state: "error", text: "汇率暂不可用" },
    { name: "no snapshot yet", c: convert("100"), snap: null, state: "loading", text: "正在获取实时汇率" },
    { name: "empty amount", c: convert(""), snap: FULL, state: "live", text: "正在获取实时汇率" },
    { name: "negative amount", c: convert("-5"), snap: FULL, state: "live", text: "正在获取实时汇率" },
    { name: "not a number", c: convert("abc"), snap: FULL, state: "live", text: "正在获取实时汇率" },
    { name: "currency missing", c: convert("100", "AED"), snap: snapshot({ CNY: 1, USD: 7.2 }), state: "live", text: "汇率暂不可用" },
    { name: "CNY left out", c: convert("100"), snap: snapshot({ USD: 7.2 }), state: "cached", text: "720.00 CNY" },
    { name: "a zero rate", c: convert("100"), snap: snapshot({ CNY: 1, USD: 0 }), state: "live", text: "汇率暂不可用" },
  ] as const)("$name", ({ c, snap, state, text }) => {
    expect(convertedText(c, snap, state)).toBe(text);
  });
});

describe("rate list", () => {
  it.each([
    { code: "USD", text: "7.2000" },
    { code: "AED", text: "——" },
    { code: "GBP", text: "——" },
  ])("$code reads $text", ({ code, text }) => {
    expect(rateText(snapshot({ CNY: 1, USD: 7.2, GBP: Number.NaN }), code)).toBe(text);
  });

  it("reads —— without a snapshot", () => {
    expect(rateText(null, "USD")).toBe("——");
  });
});

describe("rate state", () => {
  it.each([
    { from: "live", loading: "loading" },
    { from: "error", loading: "loading" },
    { from: "loading", loading: "loading" },
    { from: "cached", loading: "cached" },
  ] as const)("refreshing from $from shows $loading", ({ from, loading }) => {
    expect(loadingState(from)).toBe(loading);
  });
});
