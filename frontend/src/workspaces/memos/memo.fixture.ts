// A stored memo for the tests, with the fields a test cares about changed.
import type { Memo } from "./memo";

export const testMemo = (id: string, changes: Partial<Memo> = {}): Memo => ({
  id,
  content: `备忘 ${id}`,
  completed: false,
  dueDate: "",
  reminderAt: "",
  customer: "",
  tags: [],
  createdAt: "2026-12-01T08:00:00.000Z",
  updatedAt: "2026-12-01T08:00:00.000Z",
  ...changes,
});
