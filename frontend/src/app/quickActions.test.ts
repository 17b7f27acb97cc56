import { expect, test } from "vitest";

import { routeQuickAction, type QuickRoute } from "./quickActions";

test.each<[string, QuickRoute]>([
  ["customers", { kind: "customers", view: "customers", create: false }],
  ["quote", { kind: "customers", view: "quotes", create: false }],
  ["customer", { kind: "customers", view: "customers", create: true }],
  ["quotation", { kind: "documentTool", toolId: "quotation" }],
  ["margin-guard", { kind: "documentTool", toolId: "margin-guard" }],
])("%s", (id, route) => {
  expect(routeQuickAction(id)).toEqual(route);
});
