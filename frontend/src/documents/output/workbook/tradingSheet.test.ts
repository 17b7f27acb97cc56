import { describe, expect, it } from "vitest";

import { quantityFormat } from "./tradingSheet";

describe("quantityFormat", () => {
  it.each([
    ["PCS", 100, '0 "PCS"'],
    ["PCS", 2.5, '0.### "PCS"'],
    ["", 3, "0"],
    ["", 0.125, "0.###"],
    ['BOX "L"', 1.5, '0.### "BOX ""L"""'],
  ])("unit %j, quantity %d → %s", (unit, quantity, format) => {
    expect(quantityFormat(unit, quantity)).toBe(format);
  });
});
