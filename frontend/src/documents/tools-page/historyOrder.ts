// Newest first. The host trims trailing zeros from the fraction of its timestamps, so two
// saves within one second can read "…:05Z" and "…:05.3Z"; plain text order would put the
// later one last. Such stamps are compared by their second and then by the fraction padded
// to nine digits; anything else by the page's locale-aware text order.
import type { DocumentRecord } from "../api/types";

const RFC3339_UTC = /^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.(\d{1,9}))?Z$/;

const textOrder = new Intl.Collator();

export function compareTimestamps(a: string, b: string): number {
  const left = RFC3339_UTC.exec(a);
  const right = RFC3339_UTC.exec(b);
  if (!left || !right) return textOrder.compare(a, b);
  if (left[1] !== right[1]) return left[1]! < right[1]! ? -1 : 1;
  const leftFraction = (left[2] ?? "").padEnd(9, "0");
  const rightFraction = (right[2] ?? "").padEnd(9, "0");
  if (leftFraction === rightFraction) return 0;
  return leftFraction < rightFraction ? -1 : 1;
}

// A new list, most recently updated first; equal times keep the host's order.
export function sortHistory(records: readonly DocumentRecord[]): DocumentRecord[] {
  return [...records].sort((a, b) => compareTimestamps(b.updatedAt, a.updatedAt));
}
