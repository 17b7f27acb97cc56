// The demonstration customers and products exist twice: in the host's seed and in the
// interface's browser-mode sets. The real host seeds a fresh data folder; what it lists must
// equal the interface's copy field by field, except where the two copies are meant to differ,
// each such difference taken out below with its reason.
import { demoCustomers } from "../src/customers/model/demoCustomers";
import { normalizeCustomer } from "../src/customers/model/normalizeCustomer";
import type { CustomerRecord } from "../src/customers/api/types";
import type { ProductRecord } from "../src/products/api/types";
import { demoProducts } from "../src/products/model/demoProducts";
import { callHost } from "./documentToolSteps";
import { expect, startServedHost, test, type RunningHost } from "./fixtures";

type Json = unknown;

// Every path at which the two values differ, with both values.
function differences(host: Json, ui: Json, path = ""): string[] {
  if (Array.isArray(host) && Array.isArray(ui)) {
    const length = Math.max(host.length, ui.length);
    return Array.from({ length }, (_, i) => differences(host[i], ui[i], `${path}[${i}]`)).flat();
  }
  if (isObject(host) && isObject(ui)) {
    const keys = [...new Set([...Object.keys(host), ...Object.keys(ui)])].sort();
    return keys.flatMap((key) => differences(host[key], ui[key], path ? `${path}.${key}` : key));
  }
  if (Object.is(host, ui)) return [];
  return [`${path}: host ${JSON.stringify(host)}, interface ${JSON.stringify(ui)}`];
}

function isObject(value: unknown): value is Record<string, Json> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function byId<T extends { id: string }>(records: readonly T[]): Map<string, T> {
  return new Map(records.map((record) => [record.id, record]));
}

// The interface writes its times with milliseconds, the host without: the same instant.
function instant(text: string): string {
  return new Date(text).toISOString();
}

function withInstants<T extends { createdAt: string; updatedAt: string }>(record: T): T {
  return { ...record, createdAt: instant(record.createdAt), updatedAt: instant(record.updatedAt) };
}

// The host drops a leading "www." label from a showcase web site, the interface keeps the
// whole domain of the e-mail address.
function withoutWww(customer: CustomerRecord): CustomerRecord {
  return { ...customer, website: customer.website.replace(/^www\./, "") };
}

// The host carries only these fields for the three smaller demonstration customers; the
// interface's copies hold more (source, quantity, delivery, trade term, lists of their own,
// and their own customer value and risk level).
const BRIEF_FIELDS = [
  ...["id", "company", "country", "contactName", "coreProduct", "createdAt", "updatedAt"],
  ...["stage", "dealProbability", "estimatedPurchaseAmount", "currency", "followUpPriority"],
  ...["expectedCloseWindow", "orderCount", "cumulativeRevenue", "repurchaseProbability"],
  ...["lastContactLabel", "nextFollowUpLabel"],
] as const;
const BRIEF_IDS = new Set(["solis-import", "northwind-trading", "orion-retail"]);

function briefFields(customer: CustomerRecord): Partial<CustomerRecord> {
  return Object.fromEntries(
    BRIEF_FIELDS.map((field) => [field, customer[field as keyof CustomerRecord]]),
  );
}

// The interface's first demonstration customer adds an oldest call and a first analysis to
// the host's, and gives its quote products and a trade term of its own; neither is compared.
const ATLAS_ADDITIONS = new Set(["atlas-chat-1", "atlas-ai-1"]);

function atlasCompared(customer: CustomerRecord): CustomerRecord {
  return {
    ...customer,
    communications: customer.communications.filter((entry) => !ATLAS_ADDITIONS.has(entry.id)),
    aiHistory: customer.aiHistory.filter((entry) => !ATLAS_ADDITIONS.has(entry.id)),
    quotes: customer.quotes.map((quote) => ({ ...quote, products: "", tradeTerm: "" })),
  };
}

function productCompared(product: ProductRecord): ProductRecord {
  // The interface's products carry one save time each, a day apart; the host's share one.
  const compared = { ...product, createdAt: "", updatedAt: "" };
  // The interface's camping chair has no carton mark.
  if (product.id === "demo-camping-chair") compared.cartonMark = "";
  // The interface's storage-box question has an id and an answer text of its own.
  if (product.id === "demo-storage-box") {
    compared.questions = product.questions.map((question) => ({ ...question, id: "", answer: "" }));
  }
  return compared;
}

// Every path at which the host's demonstration customers differ from the interface's set.
function customerDifferences(listed: readonly CustomerRecord[], ui: readonly CustomerRecord[]): string[] {
  const hostById = byId(listed);
  return ui.flatMap((uiCustomer) => {
    const hostCustomer = hostById.get(uiCustomer.id);
    if (!hostCustomer) return [`${uiCustomer.id}: not listed by the host`];
    const [hostSide, uiSide] = [hostCustomer, uiCustomer].map((customer) => {
      const compared = withoutWww(withInstants(customer));
      if (BRIEF_IDS.has(customer.id)) return briefFields(compared);
      return customer.id === "atlas-home" ? atlasCompared(compared) : compared;
    });
    return differences(hostSide, uiSide, uiCustomer.id);
  });
}

// The interface's set built in the process's time zone `zone` (the machine's when undefined).
function demoCustomersIn(zone: string | undefined, day: Date): CustomerRecord[] {
  const previous = process.env.TZ;
  if (zone !== undefined) process.env.TZ = zone;
  try {
    return demoCustomers(day);
  } finally {
    if (previous === undefined) delete process.env.TZ;
    else process.env.TZ = previous;
  }
}

// The host dates its seed from the local day it first opened the book, the interface from
// the day it builds its set, by the same rule: the interface's set of the host's seed day
// equals what the host lists. The seed day is the day the host started, or a later one when
// the test ran across midnight.
async function expectSameCustomers(running: RunningHost, startedAt: Date, zone?: string): Promise<void> {
  // The interface completes every record it reads, the host's as its own.
  const listed = (await callHost<CustomerRecord[]>(running, "ListCustomers", [])).map(normalizeCustomer);
  const days = [startedAt, new Date()];
  // The host lists by creation time; the interface keeps the seeding order.
  expect(listed.map((c) => c.id).sort()).toEqual(demoCustomersIn(zone, days[0]).map((c) => c.id).sort());
  const found = days.map((day) => customerDifferences(listed, demoCustomersIn(zone, day)));
  expect(found.find((differing) => differing.length === 0) ?? found[0]).toEqual([]);
}

let host: RunningHost;
let hostStartedAt: Date;

test.beforeAll(async () => {
  hostStartedAt = new Date();
  host = await startServedHost();
});

test.afterAll(async () => {
  await host?.stop();
  host?.removeData();
});

test("the host's demonstration customers are the interface's", async () => {
  await expectSameCustomers(host, hostStartedAt);
});

// Fourteen hours east of UTC the local day is mostly not the UTC one: both count from the
// local day.
test("the host's demonstration customers are the interface's far east of UTC", async () => {
  const zone = "Pacific/Kiritimati";
  const startedAt = new Date();
  const eastern = await startServedHost({ TZ: zone });
  try {
    await expectSameCustomers(eastern, startedAt, zone);
  } finally {
    await eastern.stop();
    eastern.removeData();
  }
});

test("the host's demonstration products are the interface's", async () => {
  const listed = await callHost<ProductRecord[]>(host, "ListProducts", []);
  const ui = demoProducts();
  expect(listed.map((p) => p.id).sort()).toEqual(ui.map((p) => p.id).sort());

  const hostById = byId(listed);
  const found = ui.flatMap((uiProduct) => {
    const [hostSide, uiSide] = [hostById.get(uiProduct.id)!, uiProduct].map(productCompared);
    return differences(hostSide, uiSide, uiProduct.id);
  });
  expect(found).toEqual([]);
});
