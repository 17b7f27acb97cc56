// The figures, filters and groups of the memo list. Dates are local "YYYY-MM-DD" texts, so
// comparing them as text compares them as days.
import type { Memo } from "./memo";

export type MemoFilter = "all" | "today" | "pending" | "completed";
export type MemoGroupId = "today" | "later" | "undated" | "completed";

export interface MemoFigures {
  pending: number;
  today: number;
  overdue: number;
  completed: number;
  all: number;
}

export const isDueToday = (memo: Memo, today: string) => !memo.completed && memo.dueDate === today;

export const isOverdue = (memo: Memo, today: string) =>
  !memo.completed && memo.dueDate !== "" && memo.dueDate < today;

export function memoFigures(memos: readonly Memo[], today: string): MemoFigures {
  const count = (keep: (memo: Memo) => boolean) => memos.filter(keep).length;
  return {
    pending: count((m) => !m.completed),
    today: count((m) => isDueToday(m, today)),
    overdue: count((m) => isOverdue(m, today)),
    completed: count((m) => m.completed),
    all: memos.length,
  };
}

export const MEMO_FILTERS: readonly { id: MemoFilter; label: string; count: keyof MemoFigures }[] = [
  { id: "all", label: "全部", count: "all" },
  { id: "today", label: "今天", count: "today" },
  { id: "pending", label: "待办", count: "pending" },
  { id: "completed", label: "已完成", count: "completed" },
];

export function filterMemos(memos: readonly Memo[], filter: MemoFilter, today: string): Memo[] {
  switch (filter) {
    case "all":
      return [...memos];
    case "today":
      return memos.filter((m) => isDueToday(m, today));
    case "pending":
      return memos.filter((m) => !m.completed);
    case "completed":
      return memos.filter((m) => m.completed);
  }
}

function groupOf(memo: Memo, today: string): MemoGroupId {
  if (memo.completed) return "completed";
  if (memo.dueDate === "") return "undated";
  return memo.dueDate <= today ? "today" : "later";
}

export const MEMO_GROUPS: readonly { id: MemoGroupId; label: string }[] = [
  { id: "today", label: "今天" },
  { id: "later", label: "稍后" },
  { id: "undated", label: "无日期" },
  { id: "completed", label: "已完成" },
];

export interface MemoGroup {
  id: MemoGroupId;
  label: string;
  memos: Memo[];
}

// The non-empty groups in their fixed order; each keeps the list order.
export function groupMemos(memos: readonly Memo[], today: string): MemoGroup[] {
  return MEMO_GROUPS.map((group) => ({
    ...group,
    memos: memos.filter((memo) => groupOf(memo, today) === group.id),
  })).filter((group) => group.memos.length > 0);
}

export type MemoDueMark = { kind: "overdue" } | { kind: "today" } | { kind: "date"; date: string } | null;

// What the row's meta line says about the due date.
export function dueMark(memo: Memo, today: string): MemoDueMark {
  if (isOverdue(memo, today)) return { kind: "overdue" };
  if (isDueToday(memo, today)) return { kind: "today" };
  return memo.dueDate ? { kind: "date", date: memo.dueDate } : null;
}
