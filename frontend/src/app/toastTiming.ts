// Where a pending message shows and when it goes away.
import type { Toast, WindowMode } from "./appState";

export const TOAST_DURATION_MS = 2400;

export type ToastPresentation = "none" | "toast" | "capsule";

// The collapsed window has no room for a toast: the capsule shows the message as an alert and
// holds it, without a timer, until the window is expanded.
export function toastPresentation(mode: WindowMode, toast: Toast | null): ToastPresentation {
  if (!toast) return "none";
  return mode === "expanded" ? "toast" : "capsule";
}

// The dismiss timer runs only while the toast is shown; a new toast id or a new expansion
// starts the full duration again.
export function toastTimer(mode: WindowMode, toast: Toast | null): string | null {
  return toastPresentation(mode, toast) === "toast" ? `${toast!.id}` : null;
}
