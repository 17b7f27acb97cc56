import { describe, expect, it } from "vitest";

import { demoCustomers } from "./demoCustomers";
import { normalizeCustomer } from "./normalizeCustomer";
import { pinTimeZone } from "../foundation/testing/timeZone";

// Behind UTC, so the evening of a month's last day is already the next month in UTC.
pinTimeZone("America/New_York", 300);

const now = new Date("2027-03-05T10:00:00Z");
const set = demoCustomers(now);
const byId = new Map(set.map((customer) => [customer.id, customer]));

describe("demo customers", () => {
  it("are fourteen, in order", () => {
    expect(set.map((c) => c.id)).toEqual([
      "atlas-home",
      "solis-import",
      "northwind-trading",
      "orion-retail",
      "showcase-evergreen",
      "showcase-maison",
      "showcase-gulf",
      "showcase-maple",
      "showcase-nordic",
      "showcase-sakura",
      "showcase-andina",
      "showcase-southern",
      "showcase-rheinhaus",
      "showcase-pacifica",
    ]);
  });

  it("are built afresh and already normalised", () => {
    const again = demoCustomers(now);
    expect(again).toEqual(set);
    expect(again[0]).not.toBe(set[0]);
    expect(again[0].concerns).not.toBe(set[0].concerns);
    for (const customer of set) {
      expect(normalizeCustomer(customer)).toEqual(customer);
      expect(customer.currency).toBe("USD");
    }
  });

  // What the host's seed does not carry for these four (its copies are compared in e2e).
  it.each([
    ["atlas-home", "国际站", "1,000 件", "35 天内", "FOB Ningbo", "A 级", "中"],
    ["solis-import", "展会", "800 件", "45 天内", "CIF Manzanillo", "B 级", "中"],
    ["northwind-trading", "邮件", "600 件", "40 天内", "FOB Shanghai", "B 级", "低"],
    ["orion-retail", "国际站", "500 件", "待确认", "CIF Jebel Ali", "C 级", "中"],
  ] as const)("%s carries its trade details", (id, source, quantity, delivery, term, value,
    risk) => {
    expect(byId.get(id)).toMatchObject({
      source,
      estimatedQuantity: quantity,
      targetDelivery: delivery,
      tradeTerm: term,
      customerValue: value,
      riskLevel: risk,
    });
  });

  it.each([
    ["atlas-home", 3, 3, 1, 2, 3],
    ["solis-import", 1, 1, 1, 0, 1],
    ["northwind-trading", 1, 1, 1, 1, 1],
    ["orion-retail", 1, 1, 0, 0, 1],
  ])("%s has its lists", (id, concerns, communications, quotes, orders, analyses) => {
    const customer = byId.get(id)!;
    expect([
      customer.concerns.length,
      customer.communications.length,
      customer.quotes.length,
      customer.orders.length,
      customer.aiHistory.length,
    ]).toEqual([concerns, communications, quotes, orders, analyses]);
  });

  it("atlas-home's oldest contact was a call and its first analysis the first inquiry", () => {
    const atlas = byId.get("atlas-home")!;
    expect(atlas.communications.at(-1)?.channel).toBe("电话");
    expect(atlas.aiHistory.at(-1)).toMatchObject({ title: "第 1 次 · 初次询盘", dealProbability: 42 });
  });

  it("showcase web sites are the whole e-mail domain", () => {
    for (const customer of set.filter((c) => c.id.startsWith("showcase-"))) {
      expect(customer.website).toBe(customer.email.split("@")[1]);
      expect(customer.website).not.toBe("");
    }
  });

  it("every showcase quote lies in the current month, on day k + 10", () => {
    const showcase = set.filter((c) => c.id.startsWith("showcase-"));
    expect(showcase.map((c) => c.quotes[0].issuedAt)).toEqual(
      showcase.map((_c, index) => `2027-03-${index + 11}`),
    );
  });

  it("showcase quotes move into the current month in UTC", () => {
    const monthEnd = demoCustomers(new Date("2026-12-31T23:30:00-05:00"));
    expect(monthEnd.find((c) => c.id === "showcase-pacifica")!.quotes[0].issuedAt).toBe(
      "2027-01-20",
    );
  });
});
