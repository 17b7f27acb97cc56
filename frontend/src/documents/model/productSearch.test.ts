import { describe, expect, it } from "vitest";

import type { ProductRecord } from "../../products";
import { productScore, searchProductLibrary } from "./productSearch";

type Searched = Pick<
  ProductRecord,
  "sku" | "name" | "englishName" | "category" | "material" | "hsCode"
> & { id: string };

const product = (id: string, fields: Partial<Searched>): Searched => ({
  id,
  sku: "",
  name: "",
  englishName: "",
  category: "",
  material: "",
  hsCode: "",
  ...fields,
});

const library = [
  product("hs", { sku: "Z-1", hsCode: "9403.60" }),
  product("contains", { sku: "X-9403" }),
  product("name", { name: "9403 柜子" }),
  product("sku", { sku: "9403-A" }),
  product("exact", { sku: " 9403 " }),
];

describe("productScore", () => {
  it.each([
    ["sku equal", { sku: " Mug-01 " }, "mug-01", 100],
    ["English name equal", { englishName: "Mug" }, "mug", 100],
    ["sku starts with", { sku: "MUG-01" }, "mug", 90],
    ["name starts with", { name: "Mug cup" }, "mug", 80],
    ["English name contains", { englishName: "Big mug" }, "mug", 65],
    ["material contains", { material: "Ceramic mug grade" }, "mug", 40],
    ["category contains", { category: "Kitchen" }, "kitch", 40],
    ["nothing", { sku: "A", material: "steel" }, "mug", 0],
  ])("%s", (_case, fields, query, score) => {
    expect(productScore(product("p", fields), query)).toBe(score);
  });
});

describe("searchProductLibrary", () => {
  it("orders by score, then list position", () => {
    expect(searchProductLibrary("9403", library).map((p) => p.id)).toEqual(
      ["exact", "sku", "name", "contains", "hs"],
    );
  });

  it.each([[""], ["   "], ["nothing-like-it"]])("finds nothing for %j", (query) => {
    expect(searchProductLibrary(query, library)).toEqual([]);
  });

  it("trims and lower-cases the query and keeps at most eight", () => {
    const many = Array.from({ length: 10 }, (_, i) => product(`p${i}`, { sku: `CUP-${i}` }));
    expect(searchProductLibrary("  cup ", many).map((p) => p.id)).toEqual(
      ["p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"],
    );
  });
});
