import { describe, expect, it } from "vitest";

import { movedOption } from "./activeOption";

describe("movedOption", () => {
  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [-1, 3, 1, 0],
    [-1, 3, -1, 2],
    [0, 0, 1, -1],
  ] as const)("from %i of %i by %i", (active, count, step, next) => {
    expect(movedOption(active, count, step)).toBe(next);
  });
});
