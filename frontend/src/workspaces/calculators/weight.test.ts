import { describe, expect, it } from "vitest";

import { convertWeight, weightInOtherUnits, weightResultText } from "./weight";

describe("weight conversion", () => {
  it.each([
    { weight: "10", from: "kg", to: "lb", result: 22.04622622, text: "22.046226" },
    { weight: "1", from: "t", to: "g", result: 1_000_000, text: "1,000,000" },
    { weight: "16", from: "oz", to: "lb", result: 1, text: "1" },
    { weight: "2500", from: "g", to: "kg", result: 2.5, text: "2.5" },
    { weight: "-5", from: "kg", to: "lb", result: 0, text: "0" },
    { weight: "", from: "kg", to: "lb", result: 0, text: "0" },
    { weight: "ten", from: "kg", to: "lb", result: 0, text: "0" },
  ] as const)("$weight $from → $to", ({ weight, from, to, result, text }) => {
    const value = convertWeight(weight, from, to);
    expect(value).toBe(result);
    expect(weightResultText(value)).toBe(text);
  });

  it("lists the weight in every other unit", () => {
    expect(weightInOtherUnits("1", "t")).toEqual([
      { id: "g", label: "克 g", text: "1,000,000" },
      { id: "kg", label: "千克 kg", text: "1,000" },
      { id: "lb", label: "磅 lb", text: "2,204.62262" },
      { id: "oz", label: "盎司 oz", text: "35,273.96195" },
    ]);
  });
});
