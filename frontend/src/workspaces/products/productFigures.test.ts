import { describe, expect, it } from "vitest";

import type { ProductRecord } from "../../products";
import { cartonFigures } from "./cartonFigures";
import { fileSizeText } from "./fileSize";
import { blankProduct } from "../../products";
import { numberText, parameterText } from "./parameterText";
import { searchProducts } from "./searchProducts";
import { demoProducts } from "../../products";

function product(extra: Partial<ProductRecord>): ProductRecord {
  return { ...blankProduct("p", "2026-01-01T00:00:00.000Z"), ...extra };
}

describe("carton figures", () => {
  it.each([
    { carton: [56, 40, 34], cbm: 0.07616, weight: 15.23 },
    { carton: [100, 100, 100], cbm: 1, weight: 200 },
    { carton: [-56, 40, 34], cbm: 0, weight: 0 },
    { carton: [0, 40, 34], cbm: 0, weight: 0 },
    { carton: [10.5, 10.5, 10.5], cbm: 0.001158, weight: 0.23 },
    { carton: [Number.NaN, 1, 1], cbm: 0, weight: 0 },
  ])("$carton → $cbm m³, $weight kg", ({ carton: [l, w, h], cbm, weight }) => {
    expect(cartonFigures(product({ packageLength: l, packageWidth: w, packageHeight: h }))).toEqual({
      cbm,
      volumetricWeight: weight,
    });
  });
});

describe("number text", () => {
  it.each([
    [12.5, "12.5"],
    [12, "12"],
    [0.1 + 0.2, "0.3"],
    [1.23456789, "1.234568"],
    [-0.0000001, "0"],
    [Number.NaN, "0"],
    [Number.POSITIVE_INFINITY, "0"],
    [0.07616, "0.07616"],
  ])("%s → %s", (value, text) => {
    expect(numberText(value)).toBe(text);
  });
});

describe("parameter text", () => {
  it("the storage box gives every line in order", () => {
    expect(parameterText(demoProducts()[0]).split("\n")).toEqual([
      "产品 / Product: 折叠收纳箱 / Foldable Storage Box",
      "型号 / SKU: BX-100",
      "产品尺寸 / Product Size: 52 x 36 x 30 cm",
      "单品重量 / Unit Weight: 1.8 kg",
      "外箱尺寸 / Carton Size: 56 x 40 x 34 cm",
      "装箱数 / Qty per Carton: 6 PCS",
      "净重 / Net Weight: 10.8 kg",
      "毛重 / Gross Weight: 12.2 kg",
      "单箱体积 / Carton CBM: 0.07616 m³",
      "包装方式 / Packaging: 单个 PE 袋，6 件/外箱",
    ]);
  });

  it.each<{ name: string; extra: Partial<ProductRecord>; text: string }>([
    { name: "a new product", extra: {}, text: "" },
    { name: "the placeholder name is left out", extra: { englishName: " Box " }, text: "产品 / Product: Box" },
    { name: "a name of spaces and a blank SKU", extra: { name: "  ", sku: "  " }, text: "" },
    {
      name: "one missing side drops the size line",
      extra: { productLength: 5, productWidth: 5, productHeight: 0, productWeight: 0.5 },
      text: "单品重量 / Unit Weight: 0.5 kg",
    },
    {
      name: "a blank unit counts as PCS",
      extra: { unitsPerCarton: 12, unit: "  " },
      text: "装箱数 / Qty per Carton: 12 PCS",
    },
    {
      name: "the unit is trimmed",
      extra: { unitsPerCarton: 12, unit: " SET " },
      text: "装箱数 / Qty per Carton: 12 SET",
    },
    { name: "negative weights are left out", extra: { netWeight: -1, grossWeight: -2 }, text: "" },
  ])("$name", ({ extra, text }) => {
    expect(parameterText(product(extra))).toBe(text);
  });
});

describe("search", () => {
  const list = demoProducts();
  it.each([
    ["", 6],
    ["   ", 6],
    ["bx-100", 1],
    [" 收纳 ", 3],
    ["SOLAR garden", 1],
    ["pp", 1],
    ["3924", 2],
    ["家居收纳", 2],
    ["nothing like this", 0],
  ])("%j matches %i", (query, count) => {
    const found = searchProducts(list, query);
    expect(found).toHaveLength(count);
    // List order is kept.
    expect(found.map((p) => list.indexOf(p))).toEqual([...found.map((p) => list.indexOf(p))].sort((a, b) => a - b));
  });
});

describe("file sizes", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1024 * 1024 - 1, "1024.0 KB"],
    [1024 * 1024, "1.0 MB"],
    [5.25 * 1024 * 1024, "5.3 MB"],
  ])("%i bytes → %s", (bytes, text) => {
    expect(fileSizeText(bytes)).toBe(text);
  });
});
