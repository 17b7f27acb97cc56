import { describe, expect, test } from "vitest";

import { appReducer, initialAppState, type AppAction, type AppState } from "./appState";

function run(actions: AppAction[], start: AppState = initialAppState()): AppState {
  return actions.reduce(appReducer, start);
}

test("initial state", () => {
  expect(initialAppState(115)).toEqual({
    windowMode: "expanded",
    screen: { kind: "home" },
    alwaysOnTop: false,
    reduceMotion: false,
    edgeSnap: true,
    launchAtStartup: false,
    fontScale: 115,
    toast: null,
  });
});

describe("appReducer", () => {
  test.each<[string, AppAction[], Partial<AppState>]>([
    ["collapse", [{ type: "COLLAPSE" }], { windowMode: "idle", screen: { kind: "home" } }],
    [
      "collapse from a module returns home on expand",
      [{ type: "OPEN_MODULE", moduleId: "products" }, { type: "COLLAPSE" }, { type: "EXPAND" }],
      { windowMode: "expanded", screen: { kind: "home" } },
    ],
    [
      "open module",
      [{ type: "OPEN_MODULE", moduleId: "invoice" }],
      { screen: { kind: "module", moduleId: "invoice" } },
    ],
    ["open settings", [{ type: "OPEN_SETTINGS" }], { screen: { kind: "settings" } }],
    ["go home", [{ type: "OPEN_SETTINGS" }, { type: "GO_HOME" }], { screen: { kind: "home" } }],
    [
      "pin",
      [{ type: "UPDATE_SETTING", setting: "alwaysOnTop", enabled: true }],
      { alwaysOnTop: true, reduceMotion: false, edgeSnap: true },
    ],
    [
      "edge snap off",
      [{ type: "UPDATE_SETTING", setting: "edgeSnap", enabled: false }],
      { edgeSnap: false, alwaysOnTop: false },
    ],
    [
      "reduce motion and launch at startup",
      [
        { type: "UPDATE_SETTING", setting: "reduceMotion", enabled: true },
        { type: "UPDATE_SETTING", setting: "launchAtStartup", enabled: true },
      ],
      { reduceMotion: true, launchAtStartup: true },
    ],
    ["font scale", [{ type: "UPDATE_FONT_SCALE", fontScale: 130 }], { fontScale: 130 }],
    ["first toast", [{ type: "SHOW_TOAST", message: "a" }], { toast: { id: 1, message: "a" } }],
    [
      "second toast replaces the first",
      [
        { type: "SHOW_TOAST", message: "a" },
        { type: "SHOW_TOAST", message: "b" },
      ],
      { toast: { id: 2, message: "b" } },
    ],
    [
      "toast after dismiss counts from one",
      [
        { type: "SHOW_TOAST", message: "a" },
        { type: "DISMISS_TOAST" },
        { type: "SHOW_TOAST", message: "c" },
      ],
      { toast: { id: 1, message: "c" } },
    ],
    ["dismiss", [{ type: "SHOW_TOAST", message: "a" }, { type: "DISMISS_TOAST" }], { toast: null }],
  ])("%s", (_name, actions, expected) => {
    expect(run(actions)).toMatchObject(expected);
  });

  test("does not change the previous state", () => {
    const before = initialAppState();
    const after = appReducer(before, { type: "OPEN_SETTINGS" });
    expect(before.screen).toEqual({ kind: "home" });
    expect(after).not.toBe(before);
  });
});
