import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";
import { ALL_CUSTOMERS, filterCustomers } from "./filterCustomers";
import type { CustomerFilter } from "./filterCustomers";

const customer = (id: string, fields: Partial<CustomerRecord>): CustomerRecord => ({
  ...blankCustomer(id),
  ...fields,
});

const book = [
  customer("atlas", {
    company: "Atlas Home GmbH",
    country: "德国",
    stage: "价格谈判",
    followUpPriority: "立即推进",
    dealProbability: 72,
    notes: "WhatsApp 联系",
  }),
  customer("solis", {
    company: "Solis Import",
    contactName: "Diego Ramírez",
    stage: "已报价",
    followUpPriority: "已逾期",
    dealProbability: 48,
  }),
  customer("north", {
    company: "Northwind",
    email: "Emily@NorthWind.example",
    wechat: "north_wx",
    stage: "样品阶段",
    followUpPriority: "今日处理",
  }),
  customer("orion", {
    company: "Orion",
    alibabaAccount: "orion-uae",
    source: "国际站",
    stage: "已报价",
    followUpPriority: "正常跟进",
    dealProbability: 0,
  }),
  customer("noor", { company: "🌟 شركة النور", followUpPriority: "待安排" }),
];

function ids(filter: Partial<CustomerFilter>): string[] {
  return filterCustomers(book, { ...ALL_CUSTOMERS, ...filter }).map((c) => c.id);
}

describe("filterCustomers", () => {
  it.each<[string, Partial<CustomerFilter>, string[]]>([
    ["everything", {}, ["atlas", "solis", "north", "orion", "noor"]],
    ["a blank search matches all", { search: "   " }, ["atlas", "solis", "north", "orion", "noor"]],
    ["search ignores case and surrounding blanks", { search: "  NORTHWIND " }, ["north"]],
    ["search reaches the contact", { search: "diego" }, ["solis"]],
    ["search reaches the country", { search: "德国" }, ["atlas"]],
    ["search reaches the WeChat id", { search: "north_wx" }, ["north"]],
    ["search reaches the Alibaba account and source", { search: "国际站" }, ["orion"]],
    ["search skips notes", { search: "whatsapp 联系" }, []],
    // Fields are joined with single spaces, so a search may span two of them.
    ["search across joined fields", { search: "gmbh 德国" }, ["atlas"]],
    ["search with emoji and right-to-left text", { search: "🌟 شركة" }, ["noor"]],
    ["stage exactly", { stage: "已报价" }, ["solis", "orion"]],
    ["an unknown stage", { stage: "已成交" }, []],
    ["overdue", { followUp: "overdue" }, ["solis"]],
    ["due today takes all urgent priorities", { followUp: "today" }, ["atlas", "solis", "north"]],
    [
      "pending AI keeps unknown probabilities, not 0",
     
      { followUp: "pending-ai" },
      ["north", "noor"],
    ],
    ["all three at once", { search: "o", stage: "已报价", followUp: "today" }, ["solis"]],
  ])("%s", (_name, filter, want) => {
    expect(ids(filter)).toEqual(want);
  });

  it("passes over a record with its fields missing", () => {
    const bare = { id: "bare" } as CustomerRecord;
    const filter: CustomerFilter = { search: "a", stage: "all", followUp: "today" };
    expect(filterCustomers([bare], filter)).toEqual([]);
    expect(filterCustomers([bare], ALL_CUSTOMERS)).toEqual([bare]);
  });

  it("leaves the input alone", () => {
    const before = book.map((c) => c.id);
    filterCustomers(book, { ...ALL_CUSTOMERS, stage: "已报价" });
    expect(book.map((c) => c.id)).toEqual(before);
  });
});
