// Looks the host binding object up at the moment of each call: the binding script may run
// after the page's modules, and a page without it is in browser mode.
import type { HostOperation, TarnwickHost } from "./host";

export function currentHost(): TarnwickHost | undefined {
  return typeof window === "undefined" ? undefined : window.tarnwickHost;
}

export function isDesktop(): boolean {
  return currentHost() !== undefined;
}

// The named operation when the host offers it; undefined in browser mode or when missing.
export function hostOperation(name: string): HostOperation | undefined {
  const operation = currentHost()?.[name];
  return typeof operation === "function" ? operation : undefined;
}
