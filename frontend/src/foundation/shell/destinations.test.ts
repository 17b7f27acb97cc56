import { describe, expect, test } from "vitest";

import { partnerPagesAllowed, visibleDestinations } from "./destinations";

describe("visibleDestinations", () => {
  test("without partners", () => {
    expect(visibleDestinations(false).map((d) => d.label)).toEqual([
      "主页",
      "订单单据",
      "客户记录",
      "产品管理",
      "计算工具",
      "备忘录",
      "设置",
    ]);
  });

  test("with partners, in rail order", () => {
    expect(visibleDestinations(true).map((d) => d.id)).toEqual([
      "home",
      "orders",
      "customers",
      "products",
      "calculators",
      "memo",
      "cooperation",
      "enterprise",
      "settings",
    ]);
  });

  test("partner pages stay hidden until they exist", () => {
    expect(partnerPagesAllowed(true)).toBe(false);
    expect(partnerPagesAllowed(false)).toBe(false);
  });
});
