import { describe, expect, it } from "vitest";

import type { CustomerQuote } from "../api/types";
import { ledgerFigures, ledgerMonth, monthQuotes } from "./quotesLedger";
import { customerWith } from "../testing/customer";

const quote = (id: string, issuedAt: string, amount: number): CustomerQuote => ({
  id,
  code: id.toUpperCase(),
  issuedAt,
  products: "",
  amount,
  currency: "USD",
  tradeTerm: "",
  status: "",
});

const book = [
  customerWith("atlas", {
    quotes: [quote("q1", "2026-07-03", 8600), quote("old", "2026-06-30", 999)],
  }),
  customerWith("solis", { quotes: [quote("q2", "2026-07-21", 15200), quote("q3", "2026-07-03", 100)] }),
  customerWith("none", { quotes: [] }),
  customerWith("next", { quotes: [quote("later", "2027-07-01", 5)] }),
];

describe("the quotes ledger", () => {
  const now = new Date("2026-07-31T12:00:00Z");

  it("takes the month of the UTC date", () => {
    expect(ledgerMonth(new Date("2026-08-01T00:30:00+02:00"))).toBe("2026-07");
  });

  it("lists this month's quotes newest first, ties in book order", () => {
    expect(monthQuotes(book, now).map((entry) => entry.quote.id)).toEqual(["q2", "q1", "q3"]);
  });

  it("counts quotes, distinct customers and the total", () => {
    expect(ledgerFigures(monthQuotes(book, now))).toEqual({ count: 3, customers: 2, total: 23900 });
  });

  it("is empty in a month without quotes", () => {
    expect(ledgerFigures(monthQuotes(book, new Date("2026-09-01T00:00:00Z")))).toEqual({
      count: 0,
      customers: 0,
      total: 0,
    });
  });
});
