// Keyboard handling of the quit confirmation: Escape closes only the dialog, and Tab cycles
// between its two buttons (0 = cancel, 1 = confirm) without leaving it.

export const QUIT_BUTTON_COUNT = 2;

export type QuitKeyOutcome =
  | { kind: "close" }
  | { kind: "focus"; index: number }
  | { kind: "ignore" };

// focused is the index of the focused button, or -1 when focus is elsewhere in the dialog.
export function quitDialogKey(key: string, shiftKey: boolean, focused: number): QuitKeyOutcome {
  if (key === "Escape") return { kind: "close" };
  if (key !== "Tab") return { kind: "ignore" };
  const count = QUIT_BUTTON_COUNT;
  if (focused < 0) return { kind: "focus", index: shiftKey ? count - 1 : 0 };
  const step = shiftKey ? -1 : 1;
  return { kind: "focus", index: (focused + step + count) % count };
}
