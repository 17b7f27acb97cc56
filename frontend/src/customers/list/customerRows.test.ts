import { describe, expect, it } from "vitest";

import { ALL_CUSTOMERS } from "./filterCustomers";
import type { CustomerFilter } from "./filterCustomers";
import { customerRows, nextSort, UNSORTED } from "./customerRows";
import type { CustomerSort } from "./customerRows";
import { customerWith } from "../testing/customer";

const book = [
  customerWith("atlas", { company: "Atlas", estimatedPurchaseAmount: 8600, dealProbability: 72 }),
  customerWith("solis", { company: "Solis", estimatedPurchaseAmount: 15200, dealProbability: 48 }),
  customerWith("blank", { company: "Blank", estimatedPurchaseAmount: null }),
  customerWith("north", {
    company: "Northwind",
    estimatedPurchaseAmount: 4900,
    pinnedAt: "2026-07-01T08:00:00.000Z",
  }),
  customerWith("orion", {
    company: "Orion",
    estimatedPurchaseAmount: 6450,
    dealProbability: 35,
    pinnedAt: "2026-07-02T08:00:00.000Z",
  }),
];

function ids(filter: Partial<CustomerFilter>, minimum: number, sort: CustomerSort): string[] {
  return customerRows(book, { ...ALL_CUSTOMERS, ...filter }, minimum, sort).map((c) => c.id);
}

const byCompany = (direction: "asc" | "desc"): CustomerSort => ({ key: "company", direction });

describe("customerRows", () => {
  it.each<[string, Partial<CustomerFilter>, number, CustomerSort, string[]]>([
    ["pins first, newest pin on top, otherwise loaded order", {}, 0, UNSORTED, ["orion", "north", "atlas", "solis", "blank"]],
    ["a minimum of 5,000 hides a null amount and smaller ones", {}, 5000, UNSORTED, ["orion", "atlas", "solis"]],
    ["the minimum is inclusive", {}, 8600, UNSORTED, ["atlas", "solis"]],
    ["a pin stays on top under an ascending sort", {}, 0, byCompany("asc"), ["orion", "north", "atlas", "blank", "solis"]],
    ["a pin stays on top under a descending sort", {}, 0, byCompany("desc"), ["orion", "north", "solis", "blank", "atlas"]],
    ["the filter applies before the minimum", { followUp: "pending-ai" }, 1000, UNSORTED, ["north"]],
    ["a minimum that is not a number hides nothing", {}, Number.NaN, UNSORTED, ["orion", "north", "atlas", "solis", "blank"]],
  ])("%s", (_name, filter, minimum, sort, expected) => {
    expect(ids(filter, minimum, sort)).toEqual(expected);
  });
});

describe("nextSort", () => {
  it("goes descending, ascending, descending on one column", () => {
    const first = nextSort(UNSORTED, "company");
    const second = nextSort(first, "company");
    const third = nextSort(second, "company");
    expect([first, second, third]).toEqual([byCompany("desc"), byCompany("asc"), byCompany("desc")]);
  });

  it("starts descending on another column", () => {
    expect(nextSort(byCompany("desc"), "stage")).toEqual({ key: "stage", direction: "desc" });
  });
});
