import { describe, expect, it } from "vitest";

import { placeContextMenu } from "./menuPlacement";
import type { Point } from "./menuPlacement";

const window = { width: 1600, height: 840 };

describe("placeContextMenu", () => {
  it.each<[string, Point, Point]>([
    ["opens at the pointer", { x: 300, y: 200 }, { x: 300, y: 200 }],
    ["near the bottom-right corner moves up and left", { x: 1590, y: 830 }, { x: 1382, y: 596 }],
    ["exactly fitting stays", { x: 1382, y: 596 }, { x: 1382, y: 596 }],
    ["near the top-left corner keeps the margin", { x: 2, y: 3 }, { x: 8, y: 8 }],
  ])("%s", (_name, pointer, placed) => {
    expect(placeContextMenu(pointer, window)).toEqual(placed);
  });

  it("keeps the menu's corner in view in a window smaller than the menu", () => {
    expect(placeContextMenu({ x: 100, y: 100 }, { width: 150, height: 120 })).toEqual({ x: 8, y: 8 });
  });
});
