// Keeps the items that match, ordered best first by `compare` on their scores, ties in list
// order, at most `limit`.
export function topRanked<T>(
  items: readonly T[],
  score: (item: T) => number,
  matches: (score: number) => boolean,
  compare: (a: number, b: number) => number,
  limit: number,
): T[] {
  return items
    .map((item, position) => ({ item, position, score: score(item) }))
    .filter((entry) => matches(entry.score))
    .sort((a, b) => compare(a.score, b.score) || a.position - b.position)
    .slice(0, limit)
    .map((entry) => entry.item);
}
