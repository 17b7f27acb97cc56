import { describe, expect, it } from "vitest";

import { windowModeArguments } from "./windowMode";
import type { ScreenLike } from "./windowMode";

describe("windowModeArguments", () => {
  const full = { width: 1920, height: 1080 };
  it.each<{ name: string; screen: ScreenLike; ratio: number | undefined; want: number[] }>([
    {
      name: "everything reported",
      screen: { ...full, availLeft: 1920, availTop: 24, availWidth: 1900, availHeight: 1040 },
      ratio: 1.5,
      want: [1920, 24, 1900, 1040, 1.5],
    },
    {
      name: "no offsets",
      screen: { ...full, availWidth: 1920, availHeight: 1040 },
      ratio: 2,
      want: [0, 0, 1920, 1040, 2],
    },
    {
      name: "available width 0",
      screen: { ...full, availLeft: 0, availTop: 0, availWidth: 0, availHeight: 1040 },
      ratio: 1,
      want: [0, 0, 1920, 1040, 1],
    },
    {
      name: "available height missing",
      screen: { ...full, availWidth: 1800 },
      ratio: 1,
      want: [0, 0, 1800, 1080, 1],
    },
    {
      name: "ratio missing",
      screen: { ...full, availWidth: 1280, availHeight: 800 },
      ratio: undefined,
      want: [0, 0, 1280, 800, 1],
    },
    {
      name: "negative offsets of a left-hand screen",
      screen: { ...full, availLeft: -1280, availTop: -200, availWidth: 1280, availHeight: 1024 },
      ratio: 1.25,
      want: [-1280, -200, 1280, 1024, 1.25],
    },
  ])("$name", ({ screen, ratio, want }) => {
    expect(windowModeArguments(screen, ratio)).toEqual(want);
  });
});
