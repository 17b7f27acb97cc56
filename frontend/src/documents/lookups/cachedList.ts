// A list read from the host on first use and kept. A failed read is not kept: the next use
// reads again.
export interface CachedList<T> {
  get: () => Promise<T[]>;
  // Replaces the entry `same` finds, or appends; no effect before the first successful read.
  put: (item: T, same: (a: T, b: T) => boolean) => void;
}

export function cachedList<T>(read: () => Promise<T[]>): CachedList<T> {
  let list: T[] | null = null;
  let reading: Promise<T[]> | null = null;
  return {
    get() {
      if (list) return Promise.resolve(list);
      reading ??= read().then(
        (items) => (list = items),
        (error: unknown) => {
          reading = null;
          throw error;
        },
      );
      return reading;
    },
    put(item, same) {
      if (!list) return;
      const index = list.findIndex((entry) => same(entry, item));
      list = index >= 0 ? list.map((entry, i) => (i === index ? item : entry)) : [...list, item];
    },
  };
}
