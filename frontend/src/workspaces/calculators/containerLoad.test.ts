import { describe, expect, it } from "vitest";

import { DEFAULT_LOAD, estimateLoad, orientationCounts, recommendedCartons, type LoadInputs } from "./containerLoad";
import { fixed } from "./numbers";
import { CONTAINERS } from "./units";

const inputs = (changes: Partial<LoadInputs>): LoadInputs => ({ ...DEFAULT_LOAD, ...changes });

describe("container loading estimate", () => {
  it.each([
    { name: "defaults in 20GP", in: DEFAULT_LOAD, theoretical: 392, recommended: 352, utilisation: "63.6", orientation: [40, 30, 50] },
    // Four orientations tie at 840; the first one tried is reported.
    { name: "40GP tie", in: inputs({ container: "40GP" }), theoretical: 840, recommended: 756, utilisation: "67.0", orientation: [40, 30, 50] },
    { name: "40HQ", in: inputs({ container: "40HQ" }), theoretical: 1050, recommended: 945, utilisation: "74.3", orientation: [40, 30, 50] },
    { name: "full safety rate", in: inputs({ safetyRate: "100" }), theoretical: 392, recommended: 392, utilisation: "70.9", orientation: [40, 30, 50] },
    { name: "a rate above 100 is 100", in: inputs({ safetyRate: "140" }), theoretical: 392, recommended: 392, utilisation: "70.9", orientation: [40, 30, 50] },
    { name: "a rate that is no number is 0", in: inputs({ safetyRate: "x" }), theoretical: 392, recommended: 0, utilisation: "0.0", orientation: [40, 30, 50] },
    { name: "a carton side of 0", in: inputs({ height: "0" }), theoretical: 0, recommended: 0, utilisation: "0.0", orientation: [0, 0, 0] },
    { name: "a negative side", in: inputs({ width: "-40" }), theoretical: 0, recommended: 0, utilisation: "0.0", orientation: [0, 0, 0] },
    { name: "too big for the container", in: inputs({ length: "3", width: "3", height: "3", unit: "m" }), theoretical: 0, recommended: 0, utilisation: "0.0", orientation: [3, 3, 3] },
    { name: "millimetres", in: inputs({ length: "500", width: "400", height: "300", unit: "mm" }), theoretical: 392, recommended: 352, utilisation: "63.6", orientation: [400, 300, 500] },
  ] as const)("$name", (c) => {
    const estimate = estimateLoad(c.in);
    expect(estimate.theoretical).toBe(c.theoretical);
    expect(estimate.recommended).toBe(c.recommended);
    expect(fixed(estimate.utilisation, 1)).toBe(c.utilisation);
    expect(estimate.orientation).toEqual(c.orientation);
  });

  it("finds four orientations of 840 cartons in a 40GP", () => {
    const counts = orientationCounts(CONTAINERS[1], [500, 400, 300]);
    expect(counts.filter((count) => count === 840)).toHaveLength(4);
    expect(Math.max(...counts)).toBe(840);
    expect(counts[0]).toBe(840);
  });

  it.each([
    { theoretical: 100, rate: 90, recommended: 90 },
    { theoretical: 99, rate: 90, recommended: 89 },
    { theoretical: 392, rate: 0, recommended: 0 },
  ])("rate $rate of $theoretical cartons recommends $recommended", ({ theoretical, rate, recommended }) => {
    expect(recommendedCartons(theoretical, rate)).toBe(recommended);
  });
});
