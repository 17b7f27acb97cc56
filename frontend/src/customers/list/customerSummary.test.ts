import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";
import { customerSummary } from "./customerSummary";

type Figures = Pick<CustomerRecord, "estimatedPurchaseAmount" | "dealProbability"> &
  Partial<CustomerRecord>;

const customers = (rows: Figures[]): CustomerRecord[] =>
  rows.map((fields, index) => ({ ...blankCustomer(`c${index}`), ...fields }));

describe("customerSummary", () => {
  it("is all zero for no customers", () => {
    expect(customerSummary([])).toEqual({
      total: 0,
      highProbability: 0,
      potentialAmount: 0,
      weightedForecast: 0,
      dueToday: 0,
    });
  });

  it.each<[string, Figures[], Partial<ReturnType<typeof customerSummary>>]>([
    [
      "a probability of 33 on 10,000 forecasts 3,300",
      [{ estimatedPurchaseAmount: 10000, dealProbability: 33 }],
      { weightedForecast: 3300, potentialAmount: 10000 },
    ],
    [
      "a null probability adds to the amount but not the forecast",
      [
        { estimatedPurchaseAmount: 10000, dealProbability: 33 },
        { estimatedPurchaseAmount: 5000, dealProbability: null },
      ],
      { weightedForecast: 3300, potentialAmount: 15000, highProbability: 0 },
    ],
    [
      "a null amount counts as 0",
      [{ estimatedPurchaseAmount: null, dealProbability: 90 }],
      { weightedForecast: 0, potentialAmount: 0, highProbability: 1 },
    ],
    [
      "high probability starts at 65",
      [
        { estimatedPurchaseAmount: 1, dealProbability: 64 },
        { estimatedPurchaseAmount: 1, dealProbability: 65 },
        { estimatedPurchaseAmount: 1, dealProbability: 100 },
      ],
      { highProbability: 2, total: 3 },
    ],
    [
      "the forecast is rounded to cents after adding",
      [
        { estimatedPurchaseAmount: 1.005, dealProbability: 100 },
        { estimatedPurchaseAmount: 0.1, dealProbability: 10 },
        { estimatedPurchaseAmount: 0.2, dealProbability: 10 },
      ],
      { weightedForecast: 1.04 },
    ],
    [
      "a third of a cent is dropped",
      [{ estimatedPurchaseAmount: 100, dealProbability: 33.333 }],
      { weightedForecast: 33.33 },
    ],
    [
      "due today counts the three urgent priorities",
      [
        { estimatedPurchaseAmount: 0, dealProbability: 0, followUpPriority: "已逾期" },
        { estimatedPurchaseAmount: 0, dealProbability: 0, followUpPriority: "立即推进" },
        { estimatedPurchaseAmount: 0, dealProbability: 0, followUpPriority: "今日处理" },
        { estimatedPurchaseAmount: 0, dealProbability: 0, followUpPriority: "正常跟进" },
        { estimatedPurchaseAmount: 0, dealProbability: 0, followUpPriority: "待安排" },
      ],
      { dueToday: 3, total: 5 },
    ],
  ])("%s", (_name, rows, want) => {
    expect(customerSummary(customers(rows))).toMatchObject(want);
  });
});
