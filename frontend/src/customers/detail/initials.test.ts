import { describe, expect, it } from "vitest";

import { nameInitials } from "./initials";
import { todayActions } from "../list/todayActions";
import { customerWith } from "../testing/customer";

describe("nameInitials", () => {
  it.each<[string, string]>([
    ["Atlas Home GmbH", "AH"],
    ["northwind", "N"],
    ["  solis   import ", "SI"],
    ["未命名客户", "未"],
    ["🌟 شركة النور", "🌟ش"],
    ["", ""],
  ])("%s gives %s", (name, initials) => {
    expect(nameInitials(name)).toBe(initials);
  });
});

describe("todayActions", () => {
  it("takes the first four urgent customers in loaded order", () => {
    const priorities = ["正常跟进", "已逾期", "待安排", "今日处理", "立即推进", "已逾期", "今日处理"];
    const book = priorities.map((followUpPriority, i) => customerWith(`c${i}`, { followUpPriority }));
    expect(todayActions(book).map((c) => c.id)).toEqual(["c1", "c3", "c4", "c5"]);
  });
});
