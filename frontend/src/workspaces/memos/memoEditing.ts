// The memo page's editing state: the list, the filter, the selection and the unsaved draft.
// A draft joins the list (at the front) with its first non-blank character.
import { randomId } from "../../foundation/bridge/clock";
import { splitTags, type Memo } from "./memo";
import type { MemoFilter } from "./memoViews";

export interface MemoPage {
  memos: Memo[];
  filter: MemoFilter;
  selectedId: string | null;
  draft: Memo | null;
  tagsText: string;
}

export type MemoChanges = Partial<Pick<Memo, "content" | "dueDate" | "reminderAt" | "customer" | "completed">>;

export function openMemoPage(memos: Memo[]): MemoPage {
  return { memos, filter: "all", selectedId: null, draft: null, tagsText: "" };
}

export function newDraft(now: Date): Memo {
  const time = now.toISOString();
  return {
    id: randomId(),
    content: "",
    completed: false,
    dueDate: "",
    reminderAt: "",
    customer: "",
    tags: [],
    createdAt: time,
    updatedAt: time,
  };
}

export function startDraft(page: MemoPage, now: Date): MemoPage {
  return { ...page, draft: newDraft(now), selectedId: null, tagsText: "", filter: "all" };
}

export function chooseFilter(page: MemoPage, filter: MemoFilter): MemoPage {
  return { ...page, filter, selectedId: null };
}

// Picking a memo drops a draft that never got any content.
export function selectMemo(page: MemoPage, id: string): MemoPage {
  const memo = page.memos.find((m) => m.id === id);
  if (!memo) return page;
  return { ...page, selectedId: id, draft: null, tagsText: memo.tags.join(", ") };
}

export function closeDetail(page: MemoPage): MemoPage {
  return { ...page, draft: null, selectedId: null, tagsText: "" };
}

export function selectedMemo(page: MemoPage): Memo | null {
  return page.memos.find((m) => m.id === page.selectedId) ?? null;
}

function changed(memo: Memo, changes: Partial<Memo>, now: Date): Memo {
  return { ...memo, ...changes, updatedAt: now.toISOString() };
}

function applyChanges(page: MemoPage, changes: Partial<Memo>, now: Date): MemoPage {
  if (page.draft) {
    const draft = changed(page.draft, changes, now);
    if (draft.content.trim() === "") return { ...page, draft };
    return { ...page, draft: null, selectedId: draft.id, memos: [draft, ...page.memos] };
  }
  if (page.selectedId === null) return page;
  const memos = page.memos.map((m) => (m.id === page.selectedId ? changed(m, changes, now) : m));
  return { ...page, memos };
}

export function editMemo(page: MemoPage, changes: MemoChanges, now: Date): MemoPage {
  return applyChanges(page, changes, now);
}

// The tags field keeps its text as typed; the memo gets the split tags.
export function editTags(page: MemoPage, text: string, now: Date): MemoPage {
  return applyChanges({ ...page, tagsText: text }, { tags: splitTags(text) }, now);
}

export function toggleCompleted(page: MemoPage, id: string, now: Date): MemoPage {
  const memos = page.memos.map((m) => (m.id === id ? changed(m, { completed: !m.completed }, now) : m));
  return { ...page, memos };
}

// Deleting a draft discards it; deleting the selected memo removes it at once.
export function deleteCurrent(page: MemoPage): MemoPage {
  if (page.draft) return { ...page, draft: null, tagsText: "" };
  const memos = page.memos.filter((m) => m.id !== page.selectedId);
  return { ...page, memos, selectedId: null, tagsText: "" };
}
