// The number rules of every document figure: non-numbers count as 0, and amounts are rounded
// half up after a nudge of one machine epsilon, so 1.005 (stored as 1.00499…) gives 1.01.

export function finite(x: unknown): number {
  return typeof x === "number" && Number.isFinite(x) ? x : 0;
}

// finite, then negatives raised to 0.
export function clamped(x: unknown): number {
  return Math.max(0, finite(x));
}

function roundTo(x: number, scale: number): number {
  return Math.round((x + Number.EPSILON) * scale) / scale;
}

export function roundMoney(x: number): number {
  return roundTo(x, 100);
}

export function roundMeasure(x: number): number {
  return roundTo(x, 1000);
}

export function formatMoney(x: number): string {
  return finite(x).toFixed(2);
}

export function formatMeasure(x: number): string {
  return finite(x).toFixed(3);
}
