import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { demoCustomers } from "../customers/demoCustomers";
import * as bridge from "../foundation/bridge";
import { fakePage } from "../foundation/bridge/fakePage";
import { demoProducts } from "../workspaces/products/demoProducts";
import { installRecordModels } from "./recordModels";

beforeEach(() => {
  vi.stubGlobal("window", fakePage());
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the browser mode with the features' record models", () => {
  it("fails clearly when the models were never handed over", async () => {
    vi.resetModules();
    const fresh = await import("../foundation/bridge");
    await expect(fresh.listCustomers()).rejects.toThrow("record models are not configured");
  });

  it("shows the fourteen demo customers and the six demo products", async () => {
    installRecordModels();
    const customers = await bridge.listCustomers();
    expect(customers).toHaveLength(14);
    expect(customers).toEqual(demoCustomers());
    expect(await bridge.listProducts()).toEqual(demoProducts());
  });

  it("completes the host's customer records with the customer model", async () => {
    installRecordModels();
    const raw = { ...demoCustomers()[0], followUp: { scheduledAt: "" }, pinnedAt: undefined };
    vi.stubGlobal("window", fakePage(undefined, { ListCustomers: async () => [raw] }));
    const [record] = await bridge.listCustomers();
    expect(record.followUp).toBeNull();
    expect(record.pinnedAt).toBe("");
  });
});
