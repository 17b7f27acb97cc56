import { describe, expect, it } from "vitest";

import { PRODUCTS_KEY } from "../../foundation/storage/keys";
import { storedListOnFakePage } from "../../foundation/testing/storedList";
import { demoProducts } from "../model/demoProducts";
import { browserLibrary as fallback } from "./browserLibrary";
import type { ProductRecord } from "./types";

const demoIds = demoProducts().map((product) => product.id);

const { page, store, stored } = storedListOnFakePage<{ version: number; products: ProductRecord[] }>(PRODUCTS_KEY);

function product(id: string, extra: Partial<ProductRecord> = {}): ProductRecord {
  return { ...demoProducts()[0], id, name: `Product ${id}`, ...extra };
}

function without(field: keyof ProductRecord) {
  return { ...product("p1"), [field]: undefined };
}

const ids = (list: { id: string }[]) => list.map((entry) => entry.id);

describe("reading stored products", () => {
  it.each<{ name: string; value: unknown }>([
    { name: "unparsable text", value: "[" },
    { name: "version 3", value: { version: 3, products: [product("p1")] } },
    { name: "products not a list", value: { version: 2, products: "p1" } },
    { name: "an entry without a name", value: { version: 2, products: [without("name")] } },
    { name: "an entry without assets", value: { version: 2, products: [without("assets")] } },
    { name: "an entry without questions", value: { version: 1, products: [without("questions")] } },
    {
      name: "an entry with a numeric id",
      value: { version: 2, products: [product("p1", { id: 1 as never })] },
    },
  ])("$name gives the demo products", ({ value }) => {
    store(value);
    expect(ids(fallback.list())).toEqual(demoIds);
  });

  it("empty storage gives the demo products and writes nothing", () => {
    expect(fallback.list()).toEqual(demoProducts());
    expect(page().localStorage.length).toBe(0);
  });

  it("version 2 gives the stored products", () => {
    store({ version: 2, products: [product("p1")] });
    expect(ids(fallback.list())).toEqual(["p1"]);
  });

  it("version 1 gains the missing demo products and is written back as version 2", () => {
    store({ version: 1, products: [product("demo-solar-light", { name: "Mine" }), product("p1")] });
    const list = fallback.list();
    const rest = demoIds.filter((id) => id !== "demo-solar-light");
    expect(ids(list)).toEqual(["demo-solar-light", "p1", ...rest]);
    expect(list[0].name).toBe("Mine");
    expect(stored().version).toBe(2);
    expect(ids(stored().products)).toEqual(ids(list));
  });
});

describe("saving products", () => {
  it("a new product goes first with a fresh updatedAt", () => {
    store({ version: 2, products: [product("p1")] });
    const saved = fallback.save(product("p2", { updatedAt: "2020-01-01T00:00:00.000Z" }));
    expect(saved.updatedAt).not.toBe("2020-01-01T00:00:00.000Z");
    expect(Date.parse(saved.updatedAt)).not.toBeNaN();
    expect(stored()).toEqual({ version: 2, products: [saved, product("p1")] });
  });

  it("a known product is replaced in place", () => {
    store({ version: 2, products: [product("p1"), product("p2")] });
    fallback.save(product("p2", { name: "Renamed" }));
    expect(ids(stored().products)).toEqual(["p1", "p2"]);
    expect(stored().products[1].name).toBe("Renamed");
  });

  it("delete removes by id; a full store is silent", () => {
    store({ version: 2, products: [product("p1"), product("p2")] });
    fallback.remove("p1");
    expect(ids(stored().products)).toEqual(["p2"]);
    page().localStorage.failWrites = true;
    expect(() => fallback.remove("p2")).not.toThrow();
    expect(ids(stored().products)).toEqual(["p2"]);
  });
});
