// Time stamps and ids of the browser-mode stores.

export function nowIso(): string {
  return new Date().toISOString();
}

export function randomId(): string {
  const source = globalThis.crypto;
  if (source && typeof source.randomUUID === "function") {
    return source.randomUUID();
  }
  return `${Date.now()}-${Math.random().toString(16).slice(2)}`;
}
