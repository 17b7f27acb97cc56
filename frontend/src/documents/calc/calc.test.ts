import { describe, expect, it } from "vitest";

import { defaultItem, defaultMargin, type MarginInputs } from "../model/payload";
import { computeMargin } from "./margin";
import { formatMeasure, roundMeasure, roundMoney } from "./numbers";
import { computePackingTotals, lineCbm } from "./packing";
import { computeDocumentTotals, lineAmount } from "./totals";

describe("rounding", () => {
  it.each<[string, (x: number) => number, number, number]>([
    ["money: a stored half rounds up", roundMoney, 1.005, 1.01],
    ["money: 2.675 rounds up", roundMoney, 2.675, 2.68],
    ["money: below half", roundMoney, 1.004, 1],
    ["money: negative half goes towards +infinity", roundMoney, -0.125, -0.12],
    ["measure: three decimals", roundMeasure, 0.1235, 0.124],
    ["measure: tiny noise", roundMeasure, 0.30000000000000004, 0.3],
  ])("%s", (_name, round, input, output) => {
    expect(round(input)).toBe(output);
  });
});

describe("line amounts and totals", () => {
  const line = (quantity: unknown, unitPrice: unknown) =>
    ({ ...defaultItem(), quantity, unitPrice }) as ReturnType<typeof defaultItem>;

  it.each<[string, unknown, unknown, number]>([
    ["3 × 0.335 rounds the half up", 3, 0.335, 1.01],
    ["negative quantity counts as 0", -2, 5, 0],
    ["NaN price counts as 0", 2, Number.NaN, 0],
    ["a text price counts as 0", 2, "7", 0],
    ["Infinity counts as 0", Number.POSITIVE_INFINITY, 3, 0],
  ])("%s", (_name, quantity, price, amount) => {
    expect(lineAmount(line(quantity, price))).toBe(amount);
  });

  it.each<[string, number[][], [number, number, number], Partial<ReturnType<typeof computeDocumentTotals>>]>([
    ["sums rounded lines and charges", [[3, 0.335], [2, 10]], [5, 1.5, 0.25], { subtotal: 21.01, grandTotal: 27.76 }],
    ["freight −50 counts as 0", [[1, 100]], [-50, 0, 0], { freight: 0, grandTotal: 100 }],
    ["charges round for display, not before the sum", [[1, 1]], [0.004, 0.004, 0.004], { freight: 0, grandTotal: 1.01 }],
    ["no lines", [], [0, 0, 0], { subtotal: 0, grandTotal: 0 }],
  ])("%s", (_name, lines, [freight, insurance, otherCharges], expected) => {
    const totals = computeDocumentTotals(
      lines.map(([q, p]) => line(q, p)),
      { freight, insurance, otherCharges },
    );
    expect(totals).toMatchObject(expected);
  });

  it("adds 10,000 lines", () => {
    const lines = Array.from({ length: 10_000 }, () => line(3, 0.335));
    expect(computeDocumentTotals(lines, { freight: 0, insurance: 0, otherCharges: 0 }).grandTotal).toBe(10_100);
  });
});

describe("packing totals", () => {
  const carton = (packages: number, l = 50, w = 40, h = 30, net = 0, gross = 0, quantity = 1) => ({
    ...defaultItem(),
    packages,
    lengthCm: l,
    widthCm: w,
    heightCm: h,
    netWeightKg: net,
    grossWeightKg: gross,
    quantity,
  });

  it.each<[string, ReturnType<typeof carton>[], Partial<ReturnType<typeof computePackingTotals>>]>([
    ["three 50×40×30 cartons", [carton(3)], { packages: 3, cbm: 0.18 }],
    ["negative cartons add nothing", [carton(3), carton(-2)], { packages: 3, cbm: 0.18, quantity: 2 }],
    ["weights per carton", [carton(2, 0, 0, 0, 1.25, 1.5)], { netWeightKg: 2.5, grossWeightKg: 3 }],
    // Rounding after each line: two lines of 0.0004 m³ each round to 0, not to 0.001 together.
    ["rounded after every line", [carton(1, 10, 10, 4), carton(1, 10, 10, 4)], { cbm: 0 }],
  ])("%s", (_name, items, expected) => {
    expect(computePackingTotals(items)).toMatchObject(expected);
  });

  it("shows a line's own CBM unclamped", () => {
    expect(formatMeasure(lineCbm(carton(-2)))).toBe("-0.120");
    expect(formatMeasure(lineCbm(carton(3)))).toBe("0.180");
  });
});

describe("margin guard", () => {
  const inputs = (changes: Partial<MarginInputs>): MarginInputs => ({ ...defaultMargin(), ...changes });
  const worked = inputs({
    productCostCny: 100,
    packagingCostCny: 5,
    domesticFreightCny: 3,
    exportCostCny: 2,
    internationalFreightCny: 10,
    insuranceCny: 1,
    bankFeeCny: 1,
    taxRebateCny: 8,
    platformRate: 3,
    commissionRate: 2,
  });

  it.each<[string, MarginInputs, ReturnType<typeof computeMargin>]>([
    ["the worked example", worked, { totalCostCny: 114, breakEvenPrice: 17, recommendedPrice: 21.25, expectedProfitCny: 31.35 }],
    ["the defaults", defaultMargin(), { totalCostCny: 0, breakEvenPrice: 0, recommendedPrice: 0, expectedProfitCny: 0 }],
    [
      "target 95 % counts as 90 %",
      inputs({ productCostCny: 72, safetyBufferRate: 0, targetMarginRate: 95 }),
      { totalCostCny: 72, breakEvenPrice: 10, recommendedPrice: 100, expectedProfitCny: 648 },
    ],
    [
      "fees 60 % + 50 % count as 95 %",
      inputs({ productCostCny: 72, safetyBufferRate: 0, targetMarginRate: 0, platformRate: 60, commissionRate: 50 }),
      { totalCostCny: 72, breakEvenPrice: 200, recommendedPrice: 200, expectedProfitCny: 0 },
    ],
    [
      "rate 0 counts as 0.0001",
      inputs({ productCostCny: 1, safetyBufferRate: 0, targetMarginRate: 0, exchangeRate: 0 }),
      { totalCostCny: 1, breakEvenPrice: 10000, recommendedPrice: 10000, expectedProfitCny: 0 },
    ],
    [
      "a rebate above the costs gives negative figures",
      inputs({ productCostCny: 10, taxRebateCny: 82, safetyBufferRate: 0, targetMarginRate: 0 }),
      { totalCostCny: -72, breakEvenPrice: -10, recommendedPrice: -10, expectedProfitCny: 0 },
    ],
    [
      "NaN and negative inputs count as 0",
      inputs({ productCostCny: Number.NaN, packagingCostCny: -5, exchangeRate: Number.POSITIVE_INFINITY }),
      { totalCostCny: 0, breakEvenPrice: 0, recommendedPrice: 0, expectedProfitCny: 0 },
    ],
  ])("%s", (_name, margin, expected) => {
    expect(computeMargin(margin)).toEqual(expected);
  });
});
