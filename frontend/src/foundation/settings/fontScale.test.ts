import { expect, test } from "vitest";

import { fontScaleFactor, isFontScale, parseFontScale, type FontScale } from "./fontScale";

test.each([
  ["90", 90],
  ["100", 100],
  ["115", 115],
  ["130", 130],
  ["100.0", 100],
  [" 115", 100],
  ["115 ", 100],
  ["120", 100],
  ["", 100],
  ["abc", 100],
  ["0130", 100],
  [null, 100],
  [undefined, 100],
])("stored %j reads as %d", (text, expected) => {
  expect(parseFontScale(text)).toBe(expected);
});

test.each<[unknown, boolean]>([
  [90, true],
  [130, true],
  [120, false],
  ["100", false],
  [null, false],
])("%j is an offered size: %s", (value, expected) => {
  expect(isFontScale(value)).toBe(expected);
});

test.each<[FontScale, string]>([
  [90, "0.9"],
  [100, "1"],
  [115, "1.15"],
  [130, "1.3"],
])("factor of %d is %s", (scale, factor) => {
  expect(fontScaleFactor(scale)).toBe(factor);
});
