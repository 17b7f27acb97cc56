// Line ids are "item-{n}"; a new line takes the first free n, so ids of deleted lines return.

export function itemIdAt(n: number): string {
  return `item-${n}`;
}

export function firstFreeItemId(used: ReadonlySet<string> | readonly { id: string }[]): string {
  const taken = used instanceof Set ? used : new Set((used as readonly { id: string }[]).map((item) => item.id));
  let n = 1;
  while (taken.has(itemIdAt(n))) n += 1;
  return itemIdAt(n);
}
