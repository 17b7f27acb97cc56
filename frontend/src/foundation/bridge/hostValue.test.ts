import { expect, test } from "vitest";

import { hostValue } from "./hostValue";

// A host that answers each write only when the script says so, oldest first.
function slowSwitch() {
  const writes: boolean[] = [];
  const pending: Array<{ resolve: () => void; reject: (error: Error) => void }> = [];
  const shown: boolean[] = [];
  const reports: string[] = [];
  const readers: Array<(answer: boolean) => void> = [];
  const value = hostValue(
    false,
    (next) => {
      writes.push(next);
      return new Promise<void>((resolve, reject) => pending.push({ resolve, reject }));
    },
    {
      show: (next) => shown.push(next),
      done: (next) => reports.push(`done ${next}`),
      failed: (kept, error) => reports.push(`failed, kept ${kept}: ${(error as Error).message}`),
    },
  );
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
  // Steps: "on"/"off" set the value, "ok"/"refuse" answer the oldest write under way, "read"
  // sends a read, "host on"/"host off" answers the oldest read.
  async function play(steps: string) {
    for (const step of steps.split(", ")) {
      if (step === "on" || step === "off") value.set(step === "on");
      else if (step === "ok") pending.shift()!.resolve();
      else if (step === "refuse") pending.shift()!.reject(new Error("denied"));
      else if (step === "read") readers.push(value.read());
      else readers.shift()!(step === "host on");
      await flush();
    }
  }
  return { writes, shown, reports, play };
}

test.each<[string, string, boolean[], boolean, string[]]>([
  ["one flip", "on, ok", [true], true, ["done true"]],
  ["two quick flips: the last one stands", "on, off, ok, ok", [true, false], false, ["done false"]],
  // The second write waits for the first, so a host running calls side by side cannot end on
  // the first value.
  ["three quick flips write the first and the newest only", "on, off, on, ok, ok", [true, true], true, ["done true"]],
  ["a refusal shows what the host kept", "on, refuse", [true], false, ["failed, kept false: denied"]],
  ["a refused first flip is passed over for the newest", "on, off, refuse, ok", [true, false], false, ["done false"]],
  ["a refused newest flip shows the value the host took before", "on, off, ok, refuse", [true, false], true, ["failed, kept true: denied"]],
  ["a read answered before any flip is taken", "read, host on", [], true, []],
  ["a read answered after a flip is dropped", "read, on, host on, ok", [true], true, ["done true"]],
  ["a read sent while a write runs is dropped", "on, read, host off, ok", [true], true, ["done true"]],
  ["a read after the write answered is taken", "on, ok, read, host off", [true], false, ["done true"]],
])("%s", async (_name, steps, writes, last, reports) => {
  const fake = slowSwitch();
  await fake.play(steps);
  expect(fake.writes).toEqual(writes);
  expect(fake.shown.at(-1)).toBe(last);
  expect(fake.reports).toEqual(reports);
});

test("every flip shows at once, before the host answers", async () => {
  const fake = slowSwitch();
  await fake.play("on, off, on");
  expect(fake.shown).toEqual([true, false, true]);
  expect(fake.reports).toEqual([]);
});
