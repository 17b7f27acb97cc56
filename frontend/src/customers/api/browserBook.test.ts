import { describe, expect, it } from "vitest";

import { CUSTOMERS_KEY } from "../../foundation/storage/keys";
import { storedListOnFakePage } from "../../foundation/testing/storedList";
import { demoCustomers } from "../model/demoCustomers";
import { browserBook as fallback } from "./browserBook";
import type { CustomerRecord } from "./types";

const demoIds = demoCustomers().map((customer) => customer.id);

const { page, store, stored } = storedListOnFakePage<{ version: number; customers: CustomerRecord[] }>(CUSTOMERS_KEY);

function customer(id: string, extra: Partial<CustomerRecord> = {}): CustomerRecord {
  return { ...demoCustomers()[0], id, company: `Company ${id}`, ...extra };
}

const ids = (list: { id: string }[]) => list.map((entry) => entry.id);

describe("reading stored customers", () => {
  const withoutAIHistory = (({ aiHistory: _drop, ...rest }) => rest)(customer("c2"));
  it.each<{ name: string; value: unknown }>([
    { name: "unparsable text", value: "{oops" },
    { name: "version 4", value: { version: 4, customers: [customer("c1")] } },
    { name: "version 0", value: { version: 0, customers: [customer("c1")] } },
    { name: "version as text", value: { version: "3", customers: [customer("c1")] } },
    { name: "customers not a list", value: { version: 3, customers: {} } },
    { name: "a bare list", value: [customer("c1")] },
    {
      name: "one element without aiHistory",
      value: { version: 3, customers: [customer("c1"), withoutAIHistory] },
    },
    {
      name: "an element with a numeric id",
      value: { version: 2, customers: [customer("c1"), { ...customer("c2"), id: 7 }] },
    },
    { name: "an element that is null", value: { version: 3, customers: [null] } },
    {
      name: "an element whose quotes is null",
      value: { version: 3, customers: [customer("c1", { quotes: null as never })] },
    },
  ])("$name gives the demo set and leaves the stored text", ({ value }) => {
    store(value);
    const before = page().localStorage.getItem(CUSTOMERS_KEY);
    expect(ids(fallback.list())).toEqual(demoIds);
    expect(page().localStorage.getItem(CUSTOMERS_KEY)).toBe(before);
  });

  it("empty storage gives the demo set and writes nothing", () => {
    expect(fallback.list()).toEqual(demoCustomers());
    expect(page().localStorage.length).toBe(0);
  });

  it.each([2, 3])("version %i gives the stored customers, normalised, unwritten", (version) => {
    const raw = { ...customer("c1"), pinnedAt: undefined };
    store({ version, customers: [raw, customer("c2")] });
    const before = page().localStorage.getItem(CUSTOMERS_KEY);
    const list = fallback.list();
    expect(ids(list)).toEqual(["c1", "c2"]);
    expect(list[0].pinnedAt).toBe("");
    expect(page().localStorage.getItem(CUSTOMERS_KEY)).toBe(before);
  });

  it("version 1 is merged with the missing demo customers and written back as version 3", () => {
    const atlas = customer("atlas-home", { company: "Atlas edited" });
    const orion = customer("orion-retail", { company: "Orion edited" });
    const own = customer("own-1");
    store({ version: 1, customers: [orion, own, atlas] });
    const list = fallback.list();
    const rest = demoIds.filter((id) => id !== "atlas-home" && id !== "orion-retail");
    expect(ids(list)).toEqual(["orion-retail", "own-1", "atlas-home", ...rest]);
    expect(list[0].company).toBe("Orion edited");
    expect(list[2].company).toBe("Atlas edited");
    const written = stored();
    expect(written.version).toBe(3);
    expect(ids(written.customers)).toEqual(ids(list));
  });
});

describe("saving customers", () => {
  it.each<{ name: string; save: (r: CustomerRecord) => CustomerRecord; want: string[] }>([
    {
      name: "a new contact goes to the end",
      save: (r) => fallback.save(r, "end"),
      want: ["c1", "c2", "new"],
    },
    {
      name: "a new AI or workflow record goes to the front",
      save: (r) => fallback.save(r, "front"),
      want: ["new", "c1", "c2"],
    },
  ])("$name", ({ save, want }) => {
    store({ version: 3, customers: [customer("c1"), customer("c2")] });
    const record = customer("new");
    expect(save(record)).toBe(record);
    expect(stored().version).toBe(3);
    expect(ids(stored().customers)).toEqual(want);
  });

  it.each(["end", "front"] as const)("a known id is replaced in place (%s)", (where) => {
    store({ version: 3, customers: [customer("c1"), customer("c2"), customer("c3")] });
    fallback.save(customer("c2", { company: "Changed" }), where);
    expect(ids(stored().customers)).toEqual(["c1", "c2", "c3"]);
    expect(stored().customers[1].company).toBe("Changed");
  });

  it("the first save into empty storage writes the demo set with the record", () => {
    fallback.save(customer("new"), "front");
    expect(ids(stored().customers)).toEqual(["new", ...demoIds]);
  });

  it("written records are normalised", () => {
    const raw = { ...customer("raw"), communications: undefined } as unknown as CustomerRecord;
    store({ version: 3, customers: [] });
    fallback.save(raw, "end");
    expect(stored().customers[0].communications).toEqual([]);
    expect(stored().customers[0].pinnedAt).toBe("");
  });

  it("delete writes the list without that id", () => {
    store({ version: 2, customers: [customer("c1"), customer("c2")] });
    fallback.remove("c1");
    expect(stored()).toMatchObject({ version: 3 });
    expect(ids(stored().customers)).toEqual(["c2"]);
  });

  it("a full store is silent", () => {
    store({ version: 3, customers: [customer("c1")] });
    page().localStorage.failWrites = true;
    const record = customer("c2");
    expect(fallback.save(record, "end")).toBe(record);
    expect(() => fallback.remove("c1")).not.toThrow();
    expect(ids(stored().customers)).toEqual(["c1"]);
  });
});
