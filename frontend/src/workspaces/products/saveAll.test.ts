import { describe, expect, it } from "vitest";

import { saveAll } from "./saveAll";

describe("saving many", () => {
  it("keeps input order, counts failures and never has more than the limit in flight", async () => {
    let active = 0;
    let most = 0;
    const save = async (n: number) => {
      active++;
      most = Math.max(most, active);
      await new Promise((resolve) => setTimeout(resolve, (n * 7) % 5));
      active--;
      if (n % 4 === 0) throw new Error("refused");
      return n * 10;
    };
    const result = await saveAll([1, 2, 3, 4, 5, 6, 7, 8, 9], save, 3);
    expect(result).toEqual({ saved: [10, 20, 30, 50, 60, 70, 90], failed: 2 });
    expect(most).toBe(3);
  });

  it("nothing to save", async () => {
    expect(await saveAll([], async (n: number) => n)).toEqual({ saved: [], failed: 0 });
  });
});
