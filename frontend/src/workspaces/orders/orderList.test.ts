import { describe, expect, it } from "vitest";

import type { OrderRecord } from "../../customers";
import {
  filterOrders,
  newOrder,
  orderAmountText,
  orderDateText,
  parseOrderAmount,
  withOrder,
} from "./orderList";

const order = (id: string, fields: Partial<OrderRecord> = {}): OrderRecord => ({
  ...newOrder(),
  id,
  ...fields,
});

const orders = [
  order("a", { orderNumber: "PO-100", status: "待确认" }),
  order("b", { orderNumber: "PO-200", status: "生产中", customerName: "Atlas Home" }),
  order("c", { orderNumber: "SO-300", status: "待确认", customerName: "Solis" }),
];

describe("filterOrders", () => {
  it.each([
    ["status", "待确认", ["a", "c"]],
    ["customer, any case", "  atlas ", ["b"]],
    ["number", "po-", ["a", "b"]],
    ["blank keeps all", "  ", ["a", "b", "c"]],
    ["nothing", "zzz", []],
  ])("%s", (_case, query, ids) => {
    expect(filterOrders(orders, query).map((o) => o.id)).toEqual(ids);
  });
});

describe("order figures", () => {
  it.each([
    [12345.6, "USD", "USD 12,345.6"],
    [1000.005, "EUR", "EUR 1,000.01"],
    [0, "CNY", "CNY 0"],
    [Number.NaN, "GBP", "GBP 0"],
  ])("amount %s %s", (amount, currency, text) => {
    expect(orderAmountText({ amount, currency })).toBe(text);
  });

  it.each([
    ["", "-"],
    ["not a date", "-"],
    [new Date(2026, 6, 8, 12).toISOString(), "2026/7/8"],
  ])("date %j", (iso, text) => {
    expect(orderDateText(iso)).toBe(text);
  });

  it.each([
    ["", 0],
    ["abc", 0],
    ["-5", 0],
    ["12.5", 12.5],
    [" 7 ", 7],
  ])("amount entry %j", (text, value) => {
    expect(parseOrderAmount(text)).toBe(value);
  });
});

describe("withOrder", () => {
  it("replaces the row with the same id in place", () => {
    const changed = order("b", { orderNumber: "PO-201" });
    expect(withOrder(orders, changed).map((o) => o.orderNumber)).toEqual(["PO-100", "PO-201", "SO-300"]);
  });

  it("puts a new order first", () => {
    expect(withOrder(orders, order("d")).map((o) => o.id)).toEqual(["d", "a", "b", "c"]);
  });
});
