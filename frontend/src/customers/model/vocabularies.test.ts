import { describe, expect, it } from "vitest";

import { isUrgentPriority, priorityRank, stageRank } from "./vocabularies";

describe("stage and priority ranks", () => {
  it.each([
    ["待分析", 0],
    ["需求确认", 1],
    ["已报价", 2],
    ["样品阶段", 3],
    ["价格谈判", 4],
    ["待付款", 5],
    ["已成交", 6],
    ["成交", null],
    ["", null],
    [" 已报价", null],
  ])("stage %j ranks %j", (stage, rank) => {
    expect(stageRank(stage)).toBe(rank);
  });

  it.each([
    ["待安排", 0],
    ["正常跟进", 1],
    ["今日处理", 2],
    ["立即推进", 3],
    ["已逾期", 4],
    ["紧急", null],
    ["constructor", null],
  ])("priority %j ranks %j", (priority, rank) => {
    expect(priorityRank(priority)).toBe(rank);
  });

  it.each([
    ["已逾期", true],
    ["立即推进", true],
    ["今日处理", true],
    ["正常跟进", false],
    ["待安排", false],
    ["", false],
  ])("priority %j is urgent: %j", (priority, urgent) => {
    expect(isUrgentPriority(priority)).toBe(urgent);
  });
});
