import { describe, expect, it } from "vitest";

import { thumbnailQueue } from "./thumbnailQueue";

// Reads that the test finishes one at a time; `started` lists the ids in the order begun.
function controlledReads() {
  const started: string[] = [];
  const finish = new Map<string, () => void>();
  const read = (id: string) =>
    new Promise<void>((resolve) => {
      started.push(id);
      finish.set(id, resolve);
    });
  const settle = async (id: string) => {
    finish.get(id)?.();
    // Let the queue's finally and the next start run.
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { read, started, settle };
}

describe("thumbnail queue", () => {
  it("runs at most `limit` reads at once, in the order wanted", async () => {
    const { read, started, settle } = controlledReads();
    const queue = thumbnailQueue(read, 2);
    queue.want(["a", "b", "c", "d"]);
    expect(started).toEqual(["a", "b"]);
    expect([...queue.underWay]).toEqual(["a", "b"]);
    await settle("b");
    expect(started).toEqual(["a", "b", "c"]);
    await settle("a");
    await settle("c");
    await settle("d");
    expect(started).toEqual(["a", "b", "c", "d"]);
    expect(queue.underWay.size).toBe(0);
  });

  it("a new wish replaces the waiting ids; reads under way carry on and are not begun twice", async () => {
    const { read, started, settle } = controlledReads();
    const queue = thumbnailQueue(read, 2);
    queue.want(["a", "b", "c", "d"]);
    queue.want(["x", "a", "y"]);
    expect(started).toEqual(["a", "b"]);
    await settle("a");
    expect(started).toEqual(["a", "b", "x"]);
    await settle("b");
    await settle("x");
    expect(started).toEqual(["a", "b", "x", "y"]);
  });

  it("an empty wish starts nothing and drops the waiting ids", async () => {
    const { read, started, settle } = controlledReads();
    const queue = thumbnailQueue(read, 1);
    queue.want(["a", "b"]);
    queue.want([]);
    await settle("a");
    expect(started).toEqual(["a"]);
  });
});
