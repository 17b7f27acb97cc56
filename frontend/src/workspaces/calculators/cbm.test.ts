import { describe, expect, it } from "vitest";

import { ADDED_ROW, cbmSummary, FIRST_ROW, rowVolume, type CartonRow } from "./cbm";
import { fixed } from "./numbers";

const row = (changes: Partial<CartonRow>): CartonRow => ({ ...FIRST_ROW, ...changes });

describe("carton row volume", () => {
  it.each([
    { name: "the starting row", row: FIRST_ROW, single: 0.06, total: 0.6, cartons: 10 },
    { name: "inches", row: row({ length: "10", width: "10", height: "10", cartons: "1", unit: "in" }), single: 0.016387, total: 0.016387, cartons: 1 },
    { name: "millimetres", row: row({ length: "600", width: "400", height: "250", unit: "mm" }), single: 0.06, total: 0.6, cartons: 10 },
    { name: "a fractional count is cut", row: row({ cartons: "2.9" }), single: 0.06, total: 0.12, cartons: 2 },
    { name: "a negative side counts as 0", row: row({ length: "-50" }), single: 0, total: 0, cartons: 10 },
    { name: "a side that is no number", row: row({ width: "abc" }), single: 0, total: 0, cartons: 10 },
    { name: "a negative count", row: row({ cartons: "-3" }), single: 0.06, total: 0, cartons: 0 },
    { name: "the added row", row: ADDED_ROW, single: 0, total: 0, cartons: 1 },
  ])("$name", ({ row: input, single, total, cartons }) => {
    expect(rowVolume(input)).toEqual({ single, total, cartons });
  });

  it("shows 10 in cubes as 0.0164 per carton", () => {
    expect(fixed(rowVolume(row({ length: "10", width: "10", height: "10", unit: "in" })).single, 4)).toBe("0.0164");
  });
});

describe("shipment summary", () => {
  it("the starting row fills 1.8 % of a 20GP and 0.8 % of a 40HQ", () => {
    const summary = cbmSummary([FIRST_ROW]);
    expect(fixed(summary.total, 3)).toBe("0.600");
    expect(fixed(summary.share20GP, 1)).toBe("1.8");
    expect(fixed(summary.share40HQ, 1)).toBe("0.8");
    expect(summary.kinds).toBe(1);
    expect(summary.cartons).toBe(10);
  });

  it("adds the rows of several carton sizes", () => {
    const summary = cbmSummary([FIRST_ROW, row({ length: "10", width: "10", height: "10", cartons: "3", unit: "in" }), ADDED_ROW]);
    expect(summary.total).toBe(0.649161);
    expect(summary.kinds).toBe(3);
    expect(summary.cartons).toBe(14);
  });
});
