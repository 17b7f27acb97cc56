import { describe, expect, it } from "vitest";

import { amountText, percentText, shortAmountText } from "./amountText";

describe("amountText", () => {
  it.each<[number | null, string | undefined, string]>([
    [8600, "USD", "USD 8,600"],
    [8600, "", "8,600"],
    [8600, "  EUR ", "EUR 8,600"],
    [1234567.89, "USD", "USD 1,234,568"],
    [0, "USD", "USD 0"],
    [null, "USD", "待分析"],
    [Number.NaN, "USD", "待分析"],
    [999, undefined, "999"],
  ])("%s %s reads %s", (amount, currency, text) => {
    expect(amountText(amount, currency)).toBe(text);
  });
});

describe("shortAmountText", () => {
  it.each<[number, string]>([
    [0, "0"],
    [999, "999"],
    [1000, "1.0K"],
    [8600, "8.6K"],
    [99_999, "100.0K"],
    [100_000, "100K"],
    [12_345, "12.3K"],
    [1_234_567, "1,235K"],
  ])("%d reads %s", (amount, text) => {
    expect(shortAmountText(amount)).toBe(text);
  });
});

describe("percentText", () => {
  it.each<[number | null, string]>([
    [72, "72%"],
    [0, "0%"],
    [null, "待分析"],
  ])("%s reads %s", (value, text) => {
    expect(percentText(value)).toBe(text);
  });
});
