import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";
import { sortCustomers } from "./sortCustomers";
import type { CustomerSortKey, SortDirection } from "./sortCustomers";

// One customer per value, named by its position in the input.
function row(key: CustomerSortKey, values: unknown[]): CustomerRecord[] {
  return values.map((value, index) => ({ ...blankCustomer(`c${index}`), [key]: value }));
}

function order(key: CustomerSortKey, values: unknown[], direction: SortDirection): unknown[] {
  return sortCustomers(row(key, values), key, direction).map((c) => c[key]);
}

describe("sortCustomers", () => {
  it.each<[string, CustomerSortKey, unknown[], SortDirection, unknown[]]>([
    [
      "next follow-up ascending",
      "nextFollowUpLabel",
      ["待安排", "8月02日", "明天", "今天", "昨天"],
      "asc",
      ["昨天", "今天", "明天", "8月02日", "待安排"],
    ],
    [
      "next follow-up descending keeps placeholders last",
      "nextFollowUpLabel",
      ["待安排", "今天", "8月02日", "昨天", "明天"],
      "desc",
      ["8月02日", "明天", "今天", "昨天", "待安排"],
    ],
    [
      "last contact with day counts",
      "lastContactLabel",
      ["尚未联系", "3天前", "今天", "12天前", "昨天"],
      "asc",
      ["12天前", "3天前", "昨天", "今天", "尚未联系"],
    ],
    [
      "follow-up texts written by a saved follow-up",
      "nextFollowUpLabel",
      ["5天后", "已超过2天", "明天", "待安排"],
      "asc",
      ["已超过2天", "明天", "5天后", "待安排"],
    ],
    [
      "close window by its first number",
      "expectedCloseWindow",
      ["30-45 天", "", "7-14 天", "待确认", "15-30 天"],
      "asc",
      ["7-14 天", "15-30 天", "30-45 天", "", "待确认"],
    ],
    [
      "stage by rank, unknown stages last",
      "stage",
      ["已成交", "旧阶段", "待分析", "价格谈判", "需求确认"],
      "desc",
      ["已成交", "价格谈判", "需求确认", "待分析", "旧阶段"],
    ],
    [
      "priority by rank",
      "followUpPriority",
      ["正常跟进", "已逾期", "待安排", "立即推进", "今日处理"],
      "asc",
      ["待安排", "正常跟进", "今日处理", "立即推进", "已逾期"],
    ],
    [
      "numbers numerically with null and NaN last",
      "dealProbability",
      [9, null, 72, NaN, 100, 0],
      "desc",
      [100, 72, 9, 0, null, NaN],
    ],
    [
      "amounts ascending with null last",
      "estimatedPurchaseAmount",
      [null, 15200, 4900.5, 128000],
      "asc",
      [4900.5, 15200, 128000, null],
    ],
    [
      "company text with digit runs as numbers, case and accents ignored",
      "company",
      ["item10", "Item9", "", "émile", "Zeta", "alpha"],
      "asc",
      ["alpha", "émile", "Item9", "item10", "Zeta", ""],
    ],
  ])("%s", (_name, key, values, direction, want) => {
    expect(order(key, values, direction)).toEqual(want);
  });

  it("puts Chinese names in pinyin order", () => {
    expect(order("company", ["张记", "阿里", "北方"], "asc")).toEqual(["阿里", "北方", "张记"]);
  });

  it.each<SortDirection>(["asc", "desc"])("keeps equal values in input order (%s)", (direction) => {
    const customers = row("stage", ["已报价", "待付款", "已报价", "", "已报价", ""]);
    const sorted = sortCustomers(customers, "stage", direction).map((c) => c.id);
    const ties = direction === "asc" ? ["c0", "c2", "c4", "c1"] : ["c1", "c0", "c2", "c4"];
    expect(sorted).toEqual([...ties, "c3", "c5"]);
  });

  it.each<CustomerSortKey>(["company", "stage", "nextFollowUpLabel", "expectedCloseWindow"])(
    "puts a record with its fields missing last by %s",
    (key) => {
      const bare = { id: "bare" } as CustomerRecord;
      const known = {
        ...blankCustomer("known"),
        company: "A",
        stage: "已报价",
        nextFollowUpLabel: "今天",
        expectedCloseWindow: "7 天",
      };
      expect(sortCustomers([bare, known], key, "asc").map((c) => c.id)).toEqual(["known", "bare"]);
    },
  );

  it("does not change the input", () => {
    const customers = row("orderCount", [3, 1, 2]);
    sortCustomers(customers, "orderCount", "asc");
    expect(customers.map((c) => c.orderCount)).toEqual([3, 1, 2]);
  });
});
