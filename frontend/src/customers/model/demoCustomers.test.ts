import { describe, expect, it } from "vitest";

import { demoCustomers } from "./demoCustomers";
import { localDayDifference, localIsoDate } from "../../foundation/calendar/localCalendar";
import { normalizeCustomer } from "./normalizeCustomer";
import { pinTimeZone } from "../../foundation/testing/timeZone";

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
});

const DAY_MS = 86_400_000;
const QUOTE_VALID_DAYS = 15; // as the first customer's quotation states
const two = (n: number) => String(n).padStart(2, "0");

// The local day a "YYYY-MM-DD" text names, or null when it names none.
function dayOf(text: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return null;
  const [year, month, day] = match.slice(1).map(Number);
  const date = new Date(year!, month! - 1, day);
  return date.getMonth() === month! - 1 && date.getDate() === day ? date : null;
}

const daysFrom = (from: Date, to: Date) => localDayDifference(from, to);
const codeDay = (day: Date) => `${two(day.getFullYear() % 100)}${two(day.getMonth() + 1)}${two(day.getDate())}`;
const monthDay = (day: Date) => `${day.getMonth() + 1}月${two(day.getDate())}日`;
// Monday-based week number, to tell "next week" from "in seven days".
const weekOf = (day: Date) => Math.floor((Date.UTC(day.getFullYear(), day.getMonth(), day.getDate()) / DAY_MS - 4) / 7);

// How many days after `now` a next-follow-up label names; null for no day of the coming week.
function daysAhead(label: string, now: Date): number | null {
  if (label === "今天") return 0;
  if (label === "明天") return 1;
  for (let n = 2; n <= 7; n += 1) {
    if (label === monthDay(new Date(now.getFullYear(), now.getMonth(), now.getDate() + n))) return n;
  }
  return null;
}

// Local times in New York at which the set is built.
describe.each([
  ["a Monday morning", new Date(2027, 0, 4, 9, 30)],
  ["a month's last evening, already February in UTC", new Date(2027, 0, 31, 23, 55)],
  ["just after midnight on the 1st", new Date(2027, 2, 1, 0, 5)],
  ["a leap day", new Date(2028, 1, 29, 12, 0)],
  ["a year's last minute", new Date(2027, 11, 31, 23, 59)],
  ["follow-ups falling in the next year", new Date(2027, 11, 27, 12, 0)],
  ["the day summer time begins", new Date(2027, 2, 14, 12, 0)],
])("built on %s", (_name, day) => {
  const customers = demoCustomers(day);
  const today = localIsoDate(day);

  it("has follow-ups due today and in the coming week", () => {
    const ahead = customers.map((c) => daysAhead(c.nextFollowUpLabel, day));
    expect(ahead).not.toContain(null);
    expect(ahead.filter((n) => n === 0)).toHaveLength(4);
    expect(ahead.filter((n) => n !== null && n > 0)).toHaveLength(10);
    for (const customer of customers) expect(customer.lastContactLabel).toMatch(/^(今天|昨天|[1-3]天前)$/);
  });

  it("has recent quotations, still valid, named by their day", () => {
    const quotes = customers.flatMap((c) => c.quotes);
    for (const quote of quotes) {
      const issued = dayOf(quote.issuedAt);
      expect(issued, quote.issuedAt).not.toBeNull();
      const age = daysFrom(issued!, day);
      expect(age).toBeGreaterThanOrEqual(0);
      expect(age).toBeLessThan(QUOTE_VALID_DAYS);
      if (!quote.code.startsWith("QT-DEMO-")) expect(quote.code).toBe(`QT-${codeDay(issued!)}`);
    }
    // The home page counts this month's quotations: every showcase customer has one.
    expect(quotes.filter((q) => q.issuedAt.startsWith(today.slice(0, 7))).length).toBeGreaterThanOrEqual(10);
  });

  it("has the first customer's quotation expire next week", () => {
    const atlas = customers[0];
    const issued = dayOf(atlas.quotes[0].issuedAt)!;
    const expires = new Date(issued.getFullYear(), issued.getMonth(), issued.getDate() + QUOTE_VALID_DAYS);
    expect(weekOf(expires)).toBe(weekOf(day) + 1);
    expect(atlas.communications[1]).toMatchObject({
      occurredAt: `${two(issued.getMonth() + 1)}月${two(issued.getDate())}日`,
      title: `报价单 ${atlas.quotes[0].code}`,
    });
  });

  it("has orders completed before the day, the showcase ones last month", () => {
    const lastMonth = localIsoDate(new Date(day.getFullYear(), day.getMonth() - 1, 1)).slice(0, 7);
    for (const order of customers.flatMap((c) => c.orders)) {
      const ordered = dayOf(order.orderedAt);
      expect(ordered, order.orderedAt).not.toBeNull();
      expect(daysFrom(ordered!, day)).toBeGreaterThan(0);
      if (order.code.startsWith("SO-DEMO-")) expect(order.orderedAt.slice(0, 7)).toBe(lastMonth);
      else expect(order.code).toBe(`SO-${codeDay(ordered!)}`);
    }
  });

  it("has its own times before the day, in the host's order of creation", () => {
    const dayBegan = new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
    for (const customer of customers) {
      const [created, updated] = [customer.createdAt, customer.updatedAt].map((t) => new Date(t).getTime());
      expect(created).toBeLessThanOrEqual(updated);
      expect(updated).toBeLessThan(dayBegan);
      for (const order of customer.orders) expect(daysFrom(new Date(created), dayOf(order.orderedAt)!)).toBeGreaterThanOrEqual(0);
      if (customer.id.startsWith("showcase-")) expect(customer.aiHistory[0].analyzedAt).toBe(localIsoDate(new Date(updated)));
    }
    const byCreation = [...customers].sort((a, b) => a.createdAt.localeCompare(b.createdAt));
    expect(byCreation.map((c) => c.id)).toEqual([
      "atlas-home", "northwind-trading",
      ...customers.filter((c) => c.id.startsWith("showcase-")).map((c) => c.id),
      "solis-import", "orion-retail",
    ]);
  });
});
