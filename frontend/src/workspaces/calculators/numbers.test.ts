import { describe, expect, it } from "vitest";

import { measure, roundTo, wholeCount, wholeText } from "./numbers";

describe("calculator inputs", () => {
  it.each([
    { text: "12.5", measure: 12.5, count: 12, typed: "12" },
    { text: "0", measure: 0, count: 0, typed: "0" },
    { text: "", measure: 0, count: 0, typed: "" },
    { text: "-3", measure: 0, count: 0, typed: "-3" },
    { text: "abc", measure: 0, count: 0, typed: "abc" },
    { text: "Infinity", measure: 0, count: 0, typed: "Infinity" },
  ])("'$text'", ({ text, measure: value, count, typed }) => {
    expect(measure(text)).toBe(value);
    expect(wholeCount(text)).toBe(count);
    expect(wholeText(text)).toBe(typed);
  });

  it.each([
    { value: 1.005, decimals: 2, rounded: 1.01 },
    { value: 0.0163870640, decimals: 6, rounded: 0.016387 },
    { value: 22.0462262185, decimals: 8, rounded: 22.04622622 },
  ])("rounds $value to $decimals places", ({ value, decimals, rounded }) => {
    expect(roundTo(value, decimals)).toBe(rounded);
  });
});
