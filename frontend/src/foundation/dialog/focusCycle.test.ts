import { describe, expect, it } from "vitest";

import { cycledFocus } from "./focusCycle";

describe("cycledFocus", () => {
  it.each<[string, number, number, boolean, number | null]>([
    ["Tab on the last control goes to the first", 4, 3, false, 0],
    ["Shift+Tab on the first goes to the last", 4, 0, true, 3],
    ["Tab in the middle is left to the browser", 4, 1, false, null],
    ["Shift+Tab in the middle is left to the browser", 4, 2, true, null],
    ["from outside the controls Tab starts at the first", 4, -1, false, 0],
    ["from outside the controls Shift+Tab starts at the last", 4, -1, true, 3],
    ["one control keeps the focus", 1, 0, false, 0],
    ["no control: nothing to do", 0, -1, false, null],
  ])("%s", (_name, count, focused, backwards, next) => {
    expect(cycledFocus(count, focused, backwards)).toBe(next);
  });
});
