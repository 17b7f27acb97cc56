// A memo as stored in browser storage, and how the stored list is read and written.
import { readStoredJson, writeStoredJson } from "../../foundation/storage/storage";
import { MEMOS_KEY } from "../../foundation/storage/keys";

export interface Memo {
  id: string;
  content: string;
  completed: boolean;
  // "" or a local date "YYYY-MM-DD".
  dueDate: string;
  // "" or a local "YYYY-MM-DDTHH:MM"; kept and edited only.
  reminderAt: string;
  customer: string;
  tags: string[];
  createdAt: string;
  updatedAt: string;
}

const STORE_VERSION = 1;
const TEXT_FIELDS = ["id", "content", "dueDate", "reminderAt", "customer", "createdAt", "updatedAt"] as const;

function isMemo(item: unknown): item is Memo {
  if (typeof item !== "object" || item === null) return false;
  const memo = item as Record<string, unknown>;
  return (
    TEXT_FIELDS.every((field) => typeof memo[field] === "string") &&
    typeof memo.completed === "boolean" &&
    Array.isArray(memo.tags) &&
    memo.tags.every((tag) => typeof tag === "string")
  );
}

// The memos of a stored value. Anything but {"version": 1, "items": [...]} gives none; items
// of the wrong shape, and a second item with an id already seen, are dropped and the rest kept.
export function memosFromStored(value: unknown): Memo[] {
  if (typeof value !== "object" || value === null) return [];
  const stored = value as { version?: unknown; items?: unknown };
  if (stored.version !== STORE_VERSION || !Array.isArray(stored.items)) return [];
  const seen = new Set<string>();
  const memos: Memo[] = [];
  for (const item of stored.items) {
    if (!isMemo(item) || seen.has(item.id)) continue;
    seen.add(item.id);
    memos.push(pickMemo(item));
  }
  return memos;
}

// Only the memo's own fields, so unknown stored keys are not carried along.
function pickMemo(memo: Memo): Memo {
  const { id, content, completed, dueDate, reminderAt, customer, tags, createdAt, updatedAt } = memo;
  return { id, content, completed, dueDate, reminderAt, customer, tags: [...tags], createdAt, updatedAt };
}

export function readMemos(): Memo[] {
  return memosFromStored(readStoredJson(MEMOS_KEY));
}

// False when the browser refuses the write; nothing else is reported.
export function writeMemos(memos: readonly Memo[]): boolean {
  return writeStoredJson(MEMOS_KEY, { version: STORE_VERSION, items: memos });
}

// "客户，紧急, ,VIP" → ["客户", "紧急", "VIP"]: split at either comma, trimmed, empties dropped.
export function splitTags(text: string): string[] {
  return text
    .split(/[,，]/)
    .map((tag) => tag.trim())
    .filter((tag) => tag !== "");
}
