import { expect, test } from "vitest";

import type { AppAction, Screen } from "./appState";
import { activeDestination, allowedScreen, initialScreen, navigationAction } from "./navigation";

test.each<[string, boolean, AppAction]>([
  ["home", true, { type: "GO_HOME" }],
  ["settings", false, { type: "OPEN_SETTINGS" }],
  ["products", false, { type: "OPEN_MODULE", moduleId: "products" }],
  ["invoice", false, { type: "OPEN_MODULE", moduleId: "invoice" }],
  ["cooperation", false, { type: "GO_HOME" }],
  ["enterprise", false, { type: "GO_HOME" }],
  ["cooperation", true, { type: "OPEN_MODULE", moduleId: "cooperation" }],
])("navigating to %s (partners %s)", (id, partners, expected) => {
  expect(navigationAction(id, partners)).toEqual(expected);
});

test.each<[Screen, boolean, string]>([
  [{ kind: "home" }, false, "home"],
  [{ kind: "settings" }, false, "settings"],
  [{ kind: "module", moduleId: "memo" }, false, "memo"],
  [{ kind: "module", moduleId: "enterprise" }, false, "home"],
  [{ kind: "module", moduleId: "enterprise" }, true, "enterprise"],
])("active destination of %j (partners %s) is %s", (screen, partners, expected) => {
  expect(activeDestination(screen, partners)).toBe(expected);
});

test.each<[Screen, boolean, Screen]>([
  [{ kind: "module", moduleId: "cooperation" }, false, { kind: "home" }],
  [{ kind: "module", moduleId: "cooperation" }, true, { kind: "module", moduleId: "cooperation" }],
  [{ kind: "module", moduleId: "orders" }, false, { kind: "module", moduleId: "orders" }],
  [{ kind: "settings" }, false, { kind: "settings" }],
])("allowed screen for %j (partners %s)", (screen, partners, expected) => {
  expect(allowedScreen(screen, partners)).toEqual(expected);
});

test.each<[string, boolean, Screen]>([
  ["?module=enterprise", false, { kind: "home" }],
  ["?module=enterprise", true, { kind: "module", moduleId: "enterprise" }],
  ["?module=cooperation", true, { kind: "module", moduleId: "cooperation" }],
  ["?module=products", true, { kind: "home" }],
  ["", true, { kind: "home" }],
])("start screen of %j (partners %s)", (search, partners, expected) => {
  expect(initialScreen(search, partners)).toEqual(expected);
});
