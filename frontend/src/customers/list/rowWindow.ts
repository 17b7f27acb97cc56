// Which rows of a long list to draw: those in view plus a margin above and below, with the
// space of the rows left out kept by spacers so the scroll bar stays true.

export interface RowWindow {
  start: number; // first row drawn
  end: number; // one past the last row drawn
  before: number; // pixels of the rows above `start`
  after: number; // pixels of the rows from `end` on
}

export function rowWindow(
  scrollTop: number,
  viewportHeight: number,
  rowHeight: number,
  count: number,
  overscan: number,
): RowWindow {
  if (count === 0 || rowHeight <= 0) return { start: 0, end: count, before: 0, after: 0 };
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const visible = Math.ceil(Math.max(0, viewportHeight) / rowHeight) + 1;
  const start = Math.min(count, Math.max(0, first - overscan));
  const end = Math.min(count, first + visible + overscan);
  return {
    start: Math.min(start, end),
    end,
    before: Math.min(start, end) * rowHeight,
    after: (count - end) * rowHeight,
  };
}
