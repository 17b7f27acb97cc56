import { expect, test } from "vitest";

import { latestLoad } from "./latestLoad";

// A list on a host that answers each read only when the script says so. Steps: "load",
// "change" (the page applied a confirmed change), "stop", and "answer n" (read n answers with
// the list as it was when that read was sent). The result: the lists the page applied.
async function run(steps: string): Promise<string[]> {
  const answers: Array<() => void> = [];
  const applied: string[] = [];
  let version = 0;
  const loads = latestLoad(async (accept) => {
    const seen = `list v${version}`;
    await new Promise<void>((resolve) => answers.push(resolve));
    if (accept()) applied.push(seen);
  });
  for (const step of steps.split(", ")) {
    if (step === "load") loads.load();
    else if (step === "stop") loads.stop();
    else if (step === "change") {
      version += 1;
      loads.changed();
    } else answers[Number(step.split(" ")[1]) - 1]();
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  return applied;
}

test.each<[string, string, string[]]>([
  ["a read answers", "load, answer 1", ["list v0"]],
  ["a change after the answer reads nothing again", "load, answer 1, change", ["list v0"]],
  ["a change while the read is on its way reads again", "load, change, answer 1, answer 2", ["list v1"]],
  ["the read made again counts even when the first answers last", "load, change, answer 2, answer 1", ["list v1"]],
  ["of two overlapping reads only the newest counts", "load, load, answer 2, answer 1", ["list v0"]],
  ["nothing applies once the page was left", "load, stop, answer 1", []],
  ["a change after leaving reads nothing", "load, stop, change, answer 1", []],
])("%s", async (_name, steps, applied) => {
  expect(await run(steps)).toEqual(applied);
});
