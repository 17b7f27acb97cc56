import { expect, test } from "vitest";

import {
  moveCapsule,
  pressCapsule,
  releaseCapsule,
  type DragEffect,
  type Point,
} from "./capsuleDrag";

function gesture(press: Point, moves: Point[]) {
  let drag = pressCapsule(press);
  const effects: DragEffect["kind"][] = [];
  for (const move of moves) {
    const [next, effect] = moveCapsule(drag, move);
    drag = next;
    effects.push(effect.kind);
  }
  return { effects, ...releaseCapsule(drag) };
}

test.each<[string, Point[], DragEffect["kind"][], boolean]>([
  ["no move", [], [], false],
  ["3 px right", [{ x: 103, y: 100 }], ["none"], false],
  ["exactly 4 px down", [{ x: 100, y: 104 }], ["none"], false],
  ["4 px both ways", [{ x: 96, y: 96 }], ["none"], false],
  ["5 px right", [{ x: 105, y: 100 }], ["begin"], true],
  ["5 px up", [{ x: 100, y: 95 }], ["begin"], true],
  [
    "moves on after the threshold",
    [
      { x: 102, y: 100 },
      { x: 106, y: 100 },
      { x: 101, y: 100 },
    ],
    ["none", "begin", "move"],
    true,
  ],
])("%s", (_name, moves, effects, endDrag) => {
  const result = gesture({ x: 100, y: 100 }, moves);
  expect(result.effects).toEqual(effects);
  expect(result.endDrag).toBe(endDrag);
  expect(result.next).toEqual({ phase: "none" });
});

test("the drag begins at the press point", () => {
  const [, effect] = moveCapsule(pressCapsule({ x: 10, y: 20 }), { x: 30, y: 20 });
  expect(effect).toEqual({ kind: "begin", at: { x: 10, y: 20 }, then: { x: 30, y: 20 } });
});

test("moves without a press do nothing", () => {
  expect(moveCapsule({ phase: "none" }, { x: 50, y: 50 })[1]).toEqual({ kind: "none" });
});
