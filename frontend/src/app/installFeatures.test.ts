import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { demoCustomers, listCustomers } from "../customers";
import { fakePage } from "../foundation/bridge/fakePage";
import { demoProducts, listProducts } from "../products";
import { installBrowserAnswers } from "./installFeatures";

beforeEach(() => {
  vi.stubGlobal("window", fakePage());
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the browser mode with the features' answers", () => {
  it("fails clearly when the answers were never handed over", async () => {
    vi.resetModules();
    const fresh = await import("../customers");
    await expect(fresh.listCustomers()).rejects.toThrow("no browser answer for ListCustomers");
  });

  it("shows the demo customers and the demo products", async () => {
    installBrowserAnswers();
    expect(await listCustomers()).toEqual(demoCustomers());
    expect(await listProducts()).toEqual(demoProducts());
  });

  it("completes the host's customer records with the customer model", async () => {
    installBrowserAnswers();
    const raw = { ...demoCustomers()[0], followUp: { scheduledAt: "" }, pinnedAt: undefined };
    vi.stubGlobal("window", fakePage(undefined, { ListCustomers: async () => [raw] }));
    const [record] = await listCustomers();
    expect(record.followUp).toBeNull();
    expect(record.pinnedAt).toBe("");
  });
});
