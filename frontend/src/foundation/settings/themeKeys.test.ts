import { expect, test } from "vitest";

import { themeIndexForKey } from "./themeKeys";

test.each<[string, number, number | null]>([
  ["ArrowRight", 0, 1],
  ["ArrowDown", 4, 5],
  ["ArrowRight", 5, 0],
  ["ArrowDown", 5, 0],
  ["ArrowLeft", 0, 5],
  ["ArrowUp", 3, 2],
  ["ArrowLeft", 2, 1],
  ["Home", 4, 0],
  ["End", 1, 5],
  ["Enter", 2, null],
  ["Tab", 2, null],
  ["a", 2, null],
])("%s from %d of six", (key, current, expected) => {
  expect(themeIndexForKey(key, current, 6)).toBe(expected);
});

test("an empty group never moves", () => {
  expect(themeIndexForKey("ArrowRight", 0, 0)).toBeNull();
});
