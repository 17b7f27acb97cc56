import { expect, test } from "vitest";

import { quitDialogKey, type QuitKeyOutcome } from "./quitDialog";

test.each<[string, boolean, number, QuitKeyOutcome]>([
  ["Escape", false, 0, { kind: "close" }],
  ["Escape", false, -1, { kind: "close" }],
  ["Tab", false, 0, { kind: "focus", index: 1 }],
  ["Tab", false, 1, { kind: "focus", index: 0 }],
  ["Tab", true, 0, { kind: "focus", index: 1 }],
  ["Tab", true, 1, { kind: "focus", index: 0 }],
  ["Tab", false, -1, { kind: "focus", index: 0 }],
  ["Tab", true, -1, { kind: "focus", index: 1 }],
  ["Enter", false, 0, { kind: "ignore" }],
  ["ArrowRight", false, 0, { kind: "ignore" }],
])("%s (shift %s) from %d", (key, shift, focused, outcome) => {
  expect(quitDialogKey(key, shift, focused)).toEqual(outcome);
});
