// The capsule is both a button and a drag handle: a press only becomes a window drag once the
// pointer has travelled past a small threshold, so a shaky click still opens the window.

export const DRAG_THRESHOLD_PX = 4;

export interface Point {
  x: number;
  y: number;
}

export type CapsuleDrag =
  | { phase: "none" }
  | { phase: "armed"; start: Point }
  | { phase: "dragging" };

export type DragEffect =
  | { kind: "begin"; at: Point; then: Point }
  | { kind: "move"; to: Point }
  | { kind: "none" };

export const NO_DRAG: CapsuleDrag = Object.freeze({ phase: "none" });

export function pressCapsule(at: Point): CapsuleDrag {
  return { phase: "armed", start: at };
}

export function moveCapsule(drag: CapsuleDrag, to: Point): [CapsuleDrag, DragEffect] {
  if (drag.phase === "dragging") return [drag, { kind: "move", to }];
  if (drag.phase === "none") return [drag, { kind: "none" }];
  const dx = Math.abs(to.x - drag.start.x);
  const dy = Math.abs(to.y - drag.start.y);
  if (dx <= DRAG_THRESHOLD_PX && dy <= DRAG_THRESHOLD_PX) return [drag, { kind: "none" }];
  // The window follows from the press point, not from where the threshold was crossed.
  return [{ phase: "dragging" }, { kind: "begin", at: drag.start, then: to }];
}

// endDrag: a drag began and must be ended on the host; the click that follows must not expand.
export function releaseCapsule(drag: CapsuleDrag): { next: CapsuleDrag; endDrag: boolean } {
  return { next: NO_DRAG, endDrag: drag.phase === "dragging" };
}
