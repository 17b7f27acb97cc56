import { describe, expect, it } from "vitest";

import type { BrandConfig } from "../bridge";
import {
  BRAND_LOAD_FAILED,
  MISSING_BRAND_BRIDGE,
  brandFailureMessage,
  initialBrandLoad,
  loadBrand,
  type BrandLoad,
} from "./brandLoad";

const tenant: BrandConfig = {
  tenantCode: "harbor",
  nameZh: "港湾外贸",
  nameEn: "HARBOR TRADE",
  shortMark: "HT",
  logoUrl: "",
  themeId: "ocean-teal",
  showCooperation: false,
  updateChannel: "beta",
};

const fallbackBrand: BrandConfig = Object.freeze({ ...tenant, tenantCode: "tarnwick" });

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

const settled = () => new Promise((done) => setTimeout(done, 0));

describe("initialBrandLoad", () => {
  it.each([
    { name: "given brand in the desktop", initial: tenant, desktop: true, want: tenant },
    { name: "given brand in a browser", initial: tenant, desktop: false, want: tenant },
    { name: "browser without a brand", initial: undefined, desktop: false, want: fallbackBrand },
  ])("$name is ready at once", ({ initial, desktop, want }) => {
    const load = initialBrandLoad(initial, desktop, fallbackBrand);
    expect(load).toEqual({ kind: "ready", brand: want });
    if (load.kind === "ready") expect(load.brand).toBe(want);
  });

  it("desktop without a brand waits for the host", () => {
    expect(initialBrandLoad(undefined, true, fallbackBrand)).toEqual({ kind: "loading" });
  });
});

describe("brandFailureMessage", () => {
  it.each([
    [new Error(MISSING_BRAND_BRIDGE), MISSING_BRAND_BRIDGE],
    [new Error("disk full"), BRAND_LOAD_FAILED],
    [new Error(""), BRAND_LOAD_FAILED],
    [MISSING_BRAND_BRIDGE, BRAND_LOAD_FAILED],
    [undefined, BRAND_LOAD_FAILED],
  ])("%j → %s", (error, want) => {
    expect(brandFailureMessage(error)).toBe(want);
  });
});

describe("loadBrand", () => {
  it("provides a frozen copy of the answer", async () => {
    const answer = { ...tenant };
    const outcomes: BrandLoad[] = [];
    loadBrand(async () => answer, (load) => outcomes.push(load));
    await settled();

    expect(outcomes).toEqual([{ kind: "ready", brand: tenant }]);
    const load = outcomes[0];
    if (load.kind !== "ready") throw new Error("not ready");
    expect(load.brand).not.toBe(answer);
    expect(Object.isFrozen(load.brand)).toBe(true);
    answer.nameZh = "changed later";
    expect(load.brand.nameZh).toBe("港湾外贸");
  });

  it.each([
    [new Error(MISSING_BRAND_BRIDGE), MISSING_BRAND_BRIDGE],
    [new Error("host exploded"), BRAND_LOAD_FAILED],
  ])("reports the failure %s", async (error, message) => {
    const outcomes: BrandLoad[] = [];
    loadBrand(() => Promise.reject(error), (load) => outcomes.push(load));
    await settled();
    expect(outcomes).toEqual([{ kind: "failed", message }]);
  });

  it.each(["answer", "failure"])("drops an %s that arrives after cancelling", async (kind) => {
    const pending = deferred<BrandConfig>();
    const outcomes: BrandLoad[] = [];
    const cancel = loadBrand(() => pending.promise, (load) => outcomes.push(load));
    cancel();
    if (kind === "answer") pending.resolve(tenant);
    else pending.reject(new Error("late"));
    await settled();
    expect(outcomes).toEqual([]);
  });
});
