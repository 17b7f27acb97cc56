// A host that answers slowly, for the tests of late replies: the first call of an operation
// reaches the real host at once, but its answer is held back, so that it arrives after what
// the page did meanwhile.
import type { Page } from "@playwright/test";

// Serve mode binds no window operations: the page's binding is given `names` as well, and their
// calls are answered by slowCalls with `standIn`.
export function bindWindowOperations(page: Page, origin: string, names: string[]): Promise<void> {
  return page.route(`${origin}/host-binding.js`, async (route) => {
    const script = await (await route.fetch()).text();
    const added = names.map((name) => JSON.stringify(name)).join(",");
    await route.fulfill({ contentType: "text/javascript", body: script.replace("const names = [", `const names = [${added},`) });
  });
}

export interface SlowCalls {
  // The arguments of each call, in the order the calls reached the host.
  reached: unknown[][];
  // Resolves once the first `count` calls (in the order the page made them) have been answered.
  answered: (count: number) => Promise<void>;
  // Whether the held-back first call is still unanswered.
  heldBack: () => boolean;
}

export async function slowCalls(
  page: Page,
  origin: string,
  operation: string,
  // standIn: the answer given in place of the host's, for an operation serve mode lacks.
  { delayMs, standIn }: { delayMs: number; standIn?: unknown },
): Promise<SlowCalls> {
  const reached: unknown[][] = [];
  let calls = 0;
  const answeredCalls: boolean[] = [];
  const waiting: Array<{ count: number; resolve: () => void }> = [];
  const firstAnswered = (count: number) => answeredCalls.slice(0, count).filter(Boolean).length === count;
  await page.route(`${origin}/api/${operation}`, async (route) => {
    calls += 1;
    const index = calls - 1;
    reached.push(route.request().postDataJSON() as unknown[]);
    const response = standIn === undefined ? await route.fetch() : undefined;
    if (index === 0) await new Promise((resolve) => setTimeout(resolve, delayMs));
    if (response) await route.fulfill({ response });
    else await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(standIn) });
    answeredCalls[index] = true;
    for (const wait of waiting.filter((entry) => firstAnswered(entry.count))) wait.resolve();
  });
  const answered = (count: number) =>
    firstAnswered(count) ? Promise.resolve() : new Promise<void>((resolve) => waiting.push({ count, resolve }));
  return { reached, answered, heldBack: () => calls > 0 && !answeredCalls[0] };
}
