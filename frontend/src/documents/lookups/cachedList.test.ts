import { describe, expect, it, vi } from "vitest";

import { cachedList } from "./cachedList";

interface Entry {
  id: string;
  name: string;
}
const same = (a: Entry, b: Entry) => a.id === b.id;

describe("cachedList", () => {
  it("reads once and reuses the answer, also for calls made while reading", async () => {
    const read = vi.fn(async () => [{ id: "a", name: "A" }]);
    const list = cachedList(read);
    const [first, second] = await Promise.all([list.get(), list.get()]);
    expect(await list.get()).toBe(first);
    expect(second).toBe(first);
    expect(read).toHaveBeenCalledTimes(1);
  });

  it("reads again after a failed read", async () => {
    const read = vi.fn().mockRejectedValueOnce(new Error("locked")).mockResolvedValueOnce([{ id: "a", name: "A" }]);
    const list = cachedList<Entry>(read);
    await expect(list.get()).rejects.toThrow("locked");
    expect(await list.get()).toEqual([{ id: "a", name: "A" }]);
    expect(read).toHaveBeenCalledTimes(2);
  });

  it("puts an entry in place of the one with its id, or at the end", async () => {
    const list = cachedList<Entry>(async () => [{ id: "a", name: "A" }, { id: "b", name: "B" }]);
    list.put({ id: "z", name: "before any read" }, same);
    await list.get();
    list.put({ id: "a", name: "A2" }, same);
    list.put({ id: "c", name: "C" }, same);
    expect(await list.get()).toEqual([
      { id: "a", name: "A2" },
      { id: "b", name: "B" },
      { id: "c", name: "C" },
    ]);
  });
});
