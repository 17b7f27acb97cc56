// The only way from the interface to the host. A call looks its operation up when it is made;
// without it (browser mode) the browser answer registered under the same name answers, or the
// call fails when none was registered. Host rejections pass through unchanged.
import { hostOperation } from "./hostObject";

// A browser answer takes the operation's arguments.
export type BrowserAnswer = (...args: never[]) => unknown;
export type BrowserAnswers = Readonly<Record<string, BrowserAnswer>>;

const answers = new Map<string, BrowserAnswer>();

// The features' answers are registered by the application before the first call; a later
// registration of a name replaces the earlier one.
export function registerBrowserAnswers(table: BrowserAnswers): void {
  for (const [name, answer] of Object.entries(table)) answers.set(name, answer);
}

export function noBrowserAnswer(name: string): string {
  return `no browser answer for ${name}`;
}

export async function callHost<T>(name: string, args: readonly unknown[] = []): Promise<T> {
  const operation = hostOperation(name);
  if (operation) {
    return (await operation(...args)) as T;
  }
  const answer = answers.get(name);
  if (!answer) {
    throw new Error(noBrowserAnswer(name));
  }
  return (await answer(...(args as never[]))) as T;
}

// The browser answer of an operation only the host can do.
export function desktopOnly(message: string): () => never {
  return () => {
    throw new Error(message);
  };
}

// The browser answer of an operation that has nothing to do without a host.
export const nothing = (): undefined => undefined;
