import { describe, expect, it } from "vitest";

import { relativeLabelValue } from "./relativeLabelValue";

describe("relativeLabelValue", () => {
  it.each([
    ["今天", 0],
    ["明天", 1],
    ["昨天", -1],
    ["3天前", -3],
    ["12天前", -12],
    ["8月02日", 802],
    ["12月31日", 1231],
    ["7月30日", 730],
    // The labels a saved follow-up writes count in days like the others.
    ["5天后", 5],
    ["已超过2天", -2],
    ["", null],
    ["待分析", null],
    ["待安排", null],
    ["尚未联系", null],
    ["三天前", null],
    ["3 天前", null],
    ["8月2", null],
    ["今天 14:20", null],
    ["toString", null],
    ["constructor", null],
  ])("%j has the value %j", (label, value) => {
    expect(relativeLabelValue(label)).toBe(value);
  });
});
