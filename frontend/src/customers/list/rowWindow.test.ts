import { describe, expect, it } from "vitest";

import { rowWindow } from "./rowWindow";
import type { RowWindow } from "./rowWindow";

describe("rowWindow", () => {
  it.each<[string, [number, number, number, number, number], RowWindow]>([
    ["the top of a long list", [0, 520, 52, 5000, 10], { start: 0, end: 21, before: 0, after: 4979 * 52 }],
    ["scrolled into the middle", [52 * 1000 + 20, 520, 52, 5000, 10], { start: 990, end: 1021, before: 990 * 52, after: 3979 * 52 }],
    ["the end of the list", [52 * 4990, 520, 52, 5000, 10], { start: 4980, end: 5000, before: 4980 * 52, after: 0 }],
    ["scrolled past the end after the list shrank", [52 * 4990, 520, 52, 30, 10], { start: 30, end: 30, before: 30 * 52, after: 0 }],
    ["a short list is drawn whole", [0, 520, 52, 8, 10], { start: 0, end: 8, before: 0, after: 0 }],
    ["nothing to draw", [0, 520, 52, 0, 10], { start: 0, end: 0, before: 0, after: 0 }],
    ["a negative scroll (elastic) counts as the top", [-40, 520, 52, 100, 2], { start: 0, end: 13, before: 0, after: 87 * 52 }],
  ])("%s", (_name, args, window) => {
    expect(rowWindow(...args)).toEqual(window);
  });
});
