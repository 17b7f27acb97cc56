// Turns the short day labels of lastContactLabel and nextFollowUpLabel into numbers that sort
// in time order: days relative to today, or month × 100 + day for a calendar label.

const fixedValues: ReadonlyMap<string, number> = new Map([
  ["今天", 0],
  ["明天", 1],
  ["昨天", -1],
]);

const patterns: ReadonlyArray<[RegExp, (match: RegExpMatchArray) => number]> = [
  [/^(\d+)天前$/, (m) => -Number(m[1])],
  [/^已超过(\d+)天$/, (m) => -Number(m[1])],
  [/^(\d+)天后$/, (m) => Number(m[1])],
  [/^(\d+)月(\d+)日$/, (m) => Number(m[1]) * 100 + Number(m[2])],
];

// Placeholders ("待安排", "尚未联系", "待分析") and unknown texts have no value.
export function relativeLabelValue(label: string): number | null {
  const fixed = fixedValues.get(label);
  if (fixed !== undefined) {
    return fixed;
  }
  for (const [pattern, value] of patterns) {
    const match = label.match(pattern);
    if (match) {
      return value(match);
    }
  }
  return null;
}
