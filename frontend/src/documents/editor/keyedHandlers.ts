import { useMemo } from "react";

// One handler per key, made on first use and kept while `make` is the same: memoised fields
// then skip the renders that their own value did not cause.
export function useKeyedHandlers<K, V>(make: (key: K) => (value: V) => void): (key: K) => (value: V) => void {
  return useMemo(() => {
    const made = new Map<K, (value: V) => void>();
    return (key: K) => {
      let handler = made.get(key);
      if (!handler) {
        handler = make(key);
        made.set(key, handler);
      }
      return handler;
    };
  }, [make]);
}
