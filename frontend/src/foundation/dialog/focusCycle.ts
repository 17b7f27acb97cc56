// Where Tab moves inside a modal dialog: round from the last control to the first and back,
// so focus never leaves the dialog.

// focused: index of the focused control among `count`, or -1 when focus is on none of them.
// null: let the browser move focus (it stays inside the dialog).
export function cycledFocus(count: number, focused: number, backwards: boolean): number | null {
  if (count === 0) return null;
  if (focused < 0) return backwards ? count - 1 : 0;
  if (backwards && focused === 0) return count - 1;
  if (!backwards && focused === count - 1) return 0;
  return null;
}

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

export function focusableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (element) => element.getClientRects().length > 0,
  );
}
