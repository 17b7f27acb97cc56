import { describe, expect, it } from "vitest";

import { sharedRead } from "./sharedRead";

// A read whose answers the test hands out one at a time.
function controlledReads() {
  const pending: Array<{ resolve: (v: number) => void; reject: (e: Error) => void }> = [];
  const start = () =>
    new Promise<number>((resolve, reject) => {
      pending.push({ resolve, reject });
    });
  return { start, pending };
}

describe("sharedRead", () => {
  it("hands a read under way to every caller and starts afresh once it settled", async () => {
    const { start, pending } = controlledReads();
    const shared = sharedRead(start);
    const first = shared.read();
    const second = shared.read();
    expect(pending).toHaveLength(1);
    pending[0].resolve(1);
    await expect(first).resolves.toBe(1);
    await expect(second).resolves.toBe(1);
    const third = shared.read();
    expect(pending).toHaveLength(2);
    pending[1].resolve(2);
    await expect(third).resolves.toBe(2);
  });

  it("passes a failure to every caller of that read, and the next read starts afresh", async () => {
    const { start, pending } = controlledReads();
    const shared = sharedRead(start);
    const first = shared.read();
    const second = shared.read();
    pending[0].reject(new Error("host down"));
    await expect(first).rejects.toThrow("host down");
    await expect(second).rejects.toThrow("host down");
    const retry = shared.read();
    expect(pending).toHaveLength(2);
    pending[1].resolve(3);
    await expect(retry).resolves.toBe(3);
  });

  it("after forget, a caller gets a read of its own; the older one still settles its callers", async () => {
    const { start, pending } = controlledReads();
    const shared = sharedRead(start);
    const before = shared.read();
    shared.forget();
    const after = shared.read();
    expect(pending).toHaveLength(2);
    pending[0].resolve(10);
    await expect(before).resolves.toBe(10);
    // The older read settling does not end the newer one's sharing.
    const joined = shared.read();
    expect(pending).toHaveLength(2);
    pending[1].resolve(20);
    await expect(after).resolves.toBe(20);
    await expect(joined).resolves.toBe(20);
  });
});
