import { describe, expect, test } from "vitest";

import { newestAnswer, replyOrder } from "./replyOrder";

// A script of steps: "send a" and "replace a" number call a, "change" is a local change (the
// calls under way are outdated), "reply a" is call a's reply arriving. The result names the
// replies that were applied, in order.
function run(steps: string): string[] {
  const order = replyOrder();
  const tickets = new Map<string, number>();
  const applied: string[] = [];
  for (const step of steps.split(", ")) {
    const [verb, call] = step.split(" ");
    if (verb === "send") tickets.set(call, order.send());
    else if (verb === "replace") tickets.set(call, order.replace());
    else if (verb === "change") order.outdate();
    else if (order.accept(tickets.get(call)!)) applied.push(call);
  }
  return applied;
}

test.each<[string, string, string[]]>([
  ["a reply before a newer change stands", "send a, reply a, change", ["a"]],
  ["a reply after a newer change is dropped", "send a, change, reply a", []],
  ["a call sent after the change counts", "send a, change, send b, reply a, reply b", ["b"]],
  ["in-order replies both apply", "send a, send b, reply a, reply b", ["a", "b"]],
  ["an older reply after a newer one is dropped", "send a, send b, reply b, reply a", ["b"]],
  ["a replacing call drops the replies of those under way", "send a, replace b, reply a, reply b", ["b"]],
  ["a replacing call keeps replies already applied", "send a, reply a, replace b, reply b", ["a", "b"]],
  ["only the newest of many replacing calls counts", "replace a, replace b, replace c, reply c, reply b, reply a", ["c"]],
  ["a change (or leaving the page) while two calls run drops both", "send a, send b, change, reply b, reply a", []],
  ["a reply counts once", "send a, reply a, reply a", ["a"]],
])("%s", (_name, steps, applied) => {
  expect(run(steps)).toEqual(applied);
});

test("a number never handed out is never accepted", () => {
  const order = replyOrder();
  expect(order.accept(0)).toBe(false);
  expect(order.accept(1)).toBe(false);
  expect(order.accept(order.send())).toBe(true);
});

describe("newestAnswer", () => {
  // A call the test settles by hand.
  function deferred() {
    let settle!: { resolve: (value: string) => void; reject: (error: Error) => void };
    const promise = new Promise<string>((resolve, reject) => (settle = { resolve, reject }));
    return { promise, ...settle };
  }

  test.each<[string, boolean, "answer" | "failure", unknown]>([
    ["an answer that still counts", false, "answer", { answer: "fields" }],
    ["an answer after the value changed", true, "answer", null],
    ["a failure that still counts", false, "failure", "rejected"],
    ["a failure after the value changed", true, "failure", null],
  ])("%s", async (_name, changed, outcome, expected) => {
    const order = replyOrder();
    const call = deferred();
    const result = newestAnswer(order, () => call.promise).catch(() => "rejected");
    if (changed) order.outdate();
    if (outcome === "answer") call.resolve("fields");
    else call.reject(new Error("timeout"));
    expect(await result).toEqual(expected);
  });

  test("a newer call drops the answer of the one under way", async () => {
    const order = replyOrder();
    const first = deferred();
    const second = deferred();
    const older = newestAnswer(order, () => first.promise);
    const newer = newestAnswer(order, () => second.promise);
    second.resolve("new");
    first.resolve("old");
    expect(await newer).toEqual({ answer: "new" });
    expect(await older).toBeNull();
  });
});
