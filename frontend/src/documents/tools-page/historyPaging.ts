// Six records a page; pages are counted from 1 and there is always at least one.

export const HISTORY_PAGE_SIZE = 6;

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / HISTORY_PAGE_SIZE));
}

export function clampPage(page: number, pages: number): number {
  return Math.min(Math.max(1, page), pages);
}

export function pageItems<T>(items: readonly T[], page: number): T[] {
  const start = (clampPage(page, pageCount(items.length)) - 1) * HISTORY_PAGE_SIZE;
  return items.slice(start, start + HISTORY_PAGE_SIZE);
}
