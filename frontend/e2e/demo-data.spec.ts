// The demonstration customers and products exist twice: in the host's seed and in the
// interface's browser-mode sets. The real host seeds a fresh data folder; what it lists must
// equal the interface's copy field by field, except where the two copies are meant to differ,
// each such difference taken out below with its reason.
import { demoCustomers } from "../src/customers/demoCustomers";
import { normalizeCustomer } from "../src/customers/normalizeCustomer";
import type { CustomerRecord } from "../src/customers/api/types";
import type { ProductRecord } from "../src/workspaces/products/api/types";
import { demoProducts } from "../src/workspaces/products/demoProducts";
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

function yearMonth(time: Date): string {
  return time.toISOString().slice(0, 7);
}

let host: RunningHost;

test.beforeAll(async () => {
  host = await startServedHost();
});

test.afterAll(async () => {
  await host?.stop();
  host?.removeData();
});

test("the host's demonstration customers are the interface's", async () => {
  const before = new Date();
  // The interface completes every record it reads, the host's as its own.
  const listed = (await callHost<CustomerRecord[]>(host, "ListCustomers", [])).map(
    normalizeCustomer,
  );
  const after = new Date();

  // The showcase quotes fall in the month of the seeding on the host and of the building of
  // the set in the interface: the interface set is built in the host's seeding month.
  const seededMonth = listed.find((c) => c.id === "showcase-evergreen")?.quotes[0]?.issuedAt;
  expect([yearMonth(before), yearMonth(after)]).toContain(seededMonth?.slice(0, 7));
  const ui = demoCustomers(new Date(`${seededMonth}T12:00:00Z`));

  // The host lists by creation time; the interface keeps the seeding order.
  expect(listed.map((c) => c.id).sort()).toEqual(ui.map((c) => c.id).sort());
  const hostById = byId(listed);
  const found: string[] = [];
  for (const uiCustomer of ui) {
    const hostCustomer = hostById.get(uiCustomer.id)!;
    const [hostSide, uiSide] = [hostCustomer, uiCustomer].map((customer) => {
      const compared = withoutWww(withInstants(customer));
      if (BRIEF_IDS.has(customer.id)) return briefFields(compared);
      return customer.id === "atlas-home" ? atlasCompared(compared) : compared;
    });
    found.push(...differences(hostSide, uiSide, uiCustomer.id));
  }
  expect(found).toEqual([]);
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
