// How the calculators read their inputs and round their figures.

// A typed measure: only a finite number above 0 counts; anything else (empty, negative,
// not a number) is 0.
export function measure(text: string): number {
  const value = Number(text.trim() === "" ? NaN : text);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

// A carton count: a measure with its fraction cut off.
export function wholeCount(text: string): number {
  return Math.trunc(measure(text));
}

// A typed count with any fraction cut off as it is typed ("12.7" → "12").
export function wholeText(text: string): string {
  const point = text.indexOf(".");
  return point < 0 ? text : text.slice(0, point);
}

// Rounds to `decimals` places; trimming to 15 significant digits first keeps values such as
// 1.005 from rounding down through their binary form.
export function roundTo(value: number, decimals: number): number {
  const scale = 10 ** decimals;
  return Math.round(Number((value * scale).toPrecision(15))) / scale;
}

export function fixed(value: number, decimals: number): string {
  return roundTo(value, decimals).toFixed(decimals);
}
