// The host binding object the desktop host injects into every page: one async function per
// bound operation, resolving with the operation's result and rejecting with an Error whose
// message is the host's error text.

export type HostOperation = (...args: unknown[]) => Promise<unknown>;

export type TarnwickHost = Record<string, HostOperation | undefined>;

declare global {
  interface Window {
    tarnwickHost?: TarnwickHost;
  }
}
