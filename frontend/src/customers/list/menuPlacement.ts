// Where the customer context menu opens: at the pointer, moved so that the whole menu stays
// inside the window with a margin.

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export const CONTEXT_MENU_SIZE: Size = { width: 210, height: 236 };
export const CONTEXT_MENU_MARGIN = 8;

function within(position: number, extent: number, room: number, margin: number): number {
  const highest = room - extent - margin;
  return Math.max(margin, Math.min(position, highest));
}

// A window smaller than the menu keeps its top-left corner at the margin.
export function placeContextMenu(
  pointer: Point,
  window: Size,
  menu: Size = CONTEXT_MENU_SIZE,
  margin = CONTEXT_MENU_MARGIN,
): Point {
  return {
    x: within(pointer.x, menu.width, window.width, margin),
    y: within(pointer.y, menu.height, window.height, margin),
  };
}
