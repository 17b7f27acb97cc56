import { describe, expect, it } from "vitest";

import { testMemo as memo } from "./memo.fixture";
import { dueMark, filterMemos, groupMemos, memoFigures } from "./memoViews";

const TODAY = "2026-12-15";
const memos = [
  memo("yesterday", { dueDate: "2026-12-14" }),
  memo("today", { dueDate: TODAY }),
  memo("later", { dueDate: "2026-12-20" }),
  memo("undated"),
  memo("done-overdue", { dueDate: "2026-12-01", completed: true }),
  memo("done", { completed: true }),
];
const ids = (list: { id: string }[]) => list.map((m) => m.id);

describe("memo figures", () => {
  it("counts pending, today, overdue and completed", () => {
    expect(memoFigures(memos, TODAY)).toEqual({ pending: 4, today: 1, overdue: 1, completed: 2, all: 6 });
  });
});

describe("memo filters", () => {
  it.each([
    { filter: "all", kept: ["yesterday", "today", "later", "undated", "done-overdue", "done"] },
    // An overdue memo is not due today, although the group "今天" holds it.
    { filter: "today", kept: ["today"] },
    { filter: "pending", kept: ["yesterday", "today", "later", "undated"] },
    { filter: "completed", kept: ["done-overdue", "done"] },
  ] as const)("$filter", ({ filter, kept }) => {
    expect(ids(filterMemos(memos, filter, TODAY))).toEqual(kept);
  });
});

describe("memo groups", () => {
  it("groups in fixed order, overdue memos under 今天", () => {
    expect(groupMemos(memos, TODAY).map((g) => [g.label, ids(g.memos)])).toEqual([
      ["今天", ["yesterday", "today"]],
      ["稍后", ["later"]],
      ["无日期", ["undated"]],
      ["已完成", ["done-overdue", "done"]],
    ]);
  });

  it("leaves out empty groups", () => {
    expect(groupMemos([memo("undated")], TODAY).map((g) => g.id)).toEqual(["undated"]);
    expect(groupMemos([], TODAY)).toEqual([]);
  });

  it.each([
    { id: "yesterday", mark: { kind: "overdue" } },
    { id: "today", mark: { kind: "today" } },
    { id: "later", mark: { kind: "date", date: "2026-12-20" } },
    { id: "undated", mark: null },
    { id: "done-overdue", mark: { kind: "date", date: "2026-12-01" } },
  ])("the row of $id", ({ id, mark }) => {
    expect(dueMark(memos.find((m) => m.id === id)!, TODAY)).toEqual(mark);
  });
});
