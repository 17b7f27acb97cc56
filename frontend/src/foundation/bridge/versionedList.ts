// The shared shape of the stored customer and product lists: {"version": n, <field>: [...]}.
// Anything not readable as a valid list of a known version gives the demo set; an old version
// gains the demo records it lacks and is rewritten at once in the current version.
import { readStoredJson, writeStoredJson } from "../storage/storage";

export interface VersionedListFormat<T> {
  key: string;
  field: string;
  // The version written; every version from 1 up to it is read.
  currentVersion: number;
  isRecord: (value: unknown) => boolean;
  demo: () => T[];
  // Applied to every record read and written.
  complete: (record: T) => T;
}

function storedList<T>(format: VersionedListFormat<T>): { version: number; items: T[] } | null {
  const value = readStoredJson(format.key);
  if (typeof value !== "object" || value === null) {
    return null;
  }
  const stored = value as Record<string, unknown>;
  const version = stored.version;
  const items = stored[format.field];
  if (typeof version !== "number" || !Number.isInteger(version)) {
    return null;
  }
  if (version < 1 || version > format.currentVersion || !Array.isArray(items)) {
    return null;
  }
  if (!items.every(format.isRecord)) {
    return null;
  }
  return { version, items: items as T[] };
}

export function writeVersionedList<T>(format: VersionedListFormat<T>, items: T[]): boolean {
  return writeStoredJson(format.key, {
    version: format.currentVersion,
    [format.field]: items.map(format.complete),
  });
}

export function readVersionedList<T extends { id: string }>(format: VersionedListFormat<T>): T[] {
  const stored = storedList(format);
  if (!stored) {
    return format.demo().map(format.complete);
  }
  let items = stored.items;
  if (stored.version === 1) {
    const ids = new Set(items.map((item) => item.id));
    items = [...items, ...format.demo().filter((item) => !ids.has(item.id))];
    writeVersionedList(format, items);
  }
  return items.map(format.complete);
}

export function isText(value: unknown): boolean {
  return typeof value === "string";
}

export function hasFields(
  value: unknown,
  texts: readonly string[],
  lists: readonly string[],
): boolean {
  if (typeof value !== "object" || value === null) {
    return false;
  }
  const record = value as Record<string, unknown>;
  return (
    texts.every((name) => isText(record[name])) &&
    lists.every((name) => Array.isArray(record[name]))
  );
}

// Replace the record with the same id in place, or add it at the front or the back.
export function upsert<T extends { id: string }>(items: T[], item: T, where: "front" | "end"): T[] {
  const index = items.findIndex((entry) => entry.id === item.id);
  if (index >= 0) {
    return items.map((entry, i) => (i === index ? item : entry));
  }
  return where === "front" ? [item, ...items] : [...items, item];
}
