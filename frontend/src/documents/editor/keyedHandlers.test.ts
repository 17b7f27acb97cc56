import { describe, expect, it, vi } from "vitest";

import { useKeyedHandlers } from "./keyedHandlers";

vi.mock("react", () => ({ useMemo: <T>(build: () => T) => build() }));

describe("useKeyedHandlers", () => {
  it("makes one handler per key and reuses it", () => {
    const calls: string[] = [];
    const make = vi.fn((key: string) => (value: number) => calls.push(`${key}=${value}`));
    const handlerFor = useKeyedHandlers(make);
    const quantity = handlerFor("quantity");
    expect(handlerFor("quantity")).toBe(quantity);
    expect(handlerFor("unitPrice")).not.toBe(quantity);
    quantity(3);
    handlerFor("unitPrice")(2.5);
    expect(calls).toEqual(["quantity=3", "unitPrice=2.5"]);
    expect(make).toHaveBeenCalledTimes(2);
  });
});
