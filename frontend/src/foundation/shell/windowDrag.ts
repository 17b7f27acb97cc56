// Pointer handlers that move the host window while the primary button is held.
import type { PointerEvent } from "react";

export interface WindowDragHandlers {
  begin: (screenX: number, screenY: number) => void;
  move: (screenX: number, screenY: number) => void;
  end: () => void;
}

export function screenPoint(event: PointerEvent): { x: number; y: number } {
  return { x: Math.round(event.screenX), y: Math.round(event.screenY) };
}

export function capturePointer(event: PointerEvent<Element>): void {
  try {
    event.currentTarget.setPointerCapture(event.pointerId);
  } catch {
    // Synthetic pointers cannot be captured; the drag still follows moves over the element.
  }
}
