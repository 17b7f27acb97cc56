// Saves many products with a few calls in flight at a time, so that a 20,000-row sheet does not
// put 20,000 calls on the host at once. The saved ones come back in input order.
export interface SaveAllResult<T> {
  saved: T[];
  failed: number;
}

export async function saveAll<T>(
  items: readonly T[],
  save: (item: T) => Promise<T>,
  inFlight = 8,
): Promise<SaveAllResult<T>> {
  const results: (T | undefined)[] = new Array(items.length);
  let next = 0;
  let failed = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      try {
        results[index] = await save(items[index]);
      } catch {
        failed++;
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(inFlight, items.length) }, worker));
  return { saved: results.filter((item): item is T => item !== undefined), failed };
}
