import { describe, expect, it } from "vitest";

import type { ProductRecord } from "../../products";
import { demoProducts } from "../../products";
import { mapImportRow, mapImportRows, NUMBER_ALIASES, TEXT_ALIASES, type CellScalar } from "./importMapping";

const NOW = "2026-08-01T00:00:00.000Z";
const row = (entries: Record<string, CellScalar>) => new Map(Object.entries(entries));

describe("header aliases", () => {
  const textCases = Object.entries(TEXT_ALIASES).flatMap(([field, headers]) =>
    headers.map((header) => ({ field, header })),
  );
  it.each(textCases)("$header fills $field", ({ field, header }) => {
    const product = mapImportRow(row({ [header]: "  value  " }), 1, 5, NOW);
    expect(product[field as keyof ProductRecord]).toBe("value");
  });

  const numberCases = Object.entries(NUMBER_ALIASES).flatMap(([field, headers]) =>
    headers.map((header) => ({ field, header })),
  );
  it.each(numberCases)("$header fills $field", ({ field, header }) => {
    const product = mapImportRow(row({ [header]: 12.5 }), 1, 5, NOW);
    expect(product[field as keyof ProductRecord]).toBe(12.5);
  });

  it("the first alias of the list wins, not the first column", () => {
    const product = mapImportRow(row({ "Product ID": "B", SKU: "A", Price: 2, 参考价: 1 }), 1, 5, NOW);
    expect(product).toMatchObject({ sku: "A", referencePrice: 1 });
  });

  it("headers match exactly (no trimming or case folding of the alias)", () => {
    const product = mapImportRow(row({ sku: "A", "MOQ ": 5 }), 1, 5, NOW);
    expect(product).toMatchObject({ sku: "", moq: 0 });
  });
});

describe("cell values", () => {
  it.each<{ name: string; value: CellScalar; text: string; number: number }>([
    { name: "a number", value: 12, text: "12", number: 12 },
    { name: "numeric text", value: " 3.5 ", text: "3.5", number: 3.5 },
    { name: "words", value: "about 5", text: "about 5", number: 0 },
    { name: "empty text", value: "", text: "", number: 0 },
    { name: "a date", value: new Date(Date.UTC(2026, 6, 9)), text: "2026-07-09", number: 0 },
    { name: "a boolean", value: true, text: "true", number: 0 },
  ])("$name", ({ value, text, number }) => {
    const product = mapImportRow(row({ 材质: value, MOQ: value, 品名: "x" }), 1, 5, NOW);
    expect(product.material).toBe(text);
    expect(product.moq).toBe(number);
  });
});

describe("a mapped product", () => {
  it("only Product Name: the English name is also the name, unit PCS, every number 0", () => {
    const product = mapImportRow(row({ "Product Name": "Garden Hose" }), 3, 1700, NOW);
    expect(product).toMatchObject({
      id: "import-1700-3",
      name: "Garden Hose",
      englishName: "Garden Hose",
      unit: "PCS",
      currency: "USD",
      referencePrice: 0,
      packageLength: 0,
      unitsPerCarton: 0,
      questions: [],
      assets: [],
      createdAt: NOW,
      updatedAt: NOW,
    });
  });

  it.each<{ name: string; cells: Record<string, CellScalar>; expected: string }>([
    { name: "a name is kept", cells: { 产品名称: "水杯", 英文品名: "Cup" }, expected: "水杯" },
    { name: "the placeholder name falls back", cells: { 产品名称: "未命名产品", 英文品名: "Cup" }, expected: "Cup" },
    { name: "then the SKU", cells: { 产品名称: "  ", SKU: "C-1" }, expected: "C-1" },
    { name: "then a numbered name", cells: { 材质: "PP" }, expected: "导入产品 4" },
  ])("name fallback: $name", ({ cells, expected }) => {
    expect(mapImportRow(row(cells), 4, 1, NOW).name).toBe(expected);
  });

  it("an empty unit cell stays empty (the host makes it PCS on save)", () => {
    expect(mapImportRow(row({ 品名: "x", 单位: "" }), 1, 1, NOW).unit).toBe("");
  });
});

describe("mapping a sheet", () => {
  const existing = demoProducts();

  it("drops blank rows and numbers the kept ones", () => {
    const mapped = mapImportRows(
      [row({ 品名: "", SKU: " " }), row({ 品名: "A" }), row({ 品名: "" }), row({ SKU: "Z-9" })],
      existing,
      9,
      NOW,
    );
    expect(mapped.map((p) => [p.id, p.name])).toEqual([
      ["import-9-1", "A"],
      ["import-9-2", "Z-9"],
    ]);
  });

  it("a SKU in another letter case updates that product, keeping its id, assets, questions and creation", () => {
    const [updated] = mapImportRows([row({ SKU: "bx-100", 品名: "新名字", MOQ: 50 })], existing, 9, NOW);
    expect(updated).toMatchObject({
      id: "demo-storage-box",
      name: "新名字",
      sku: "bx-100",
      moq: 50,
      questions: existing[0].questions,
      assets: existing[0].assets,
      createdAt: existing[0].createdAt,
    });
  });

  it("a blank SKU never matches a product without SKU", () => {
    const withoutSku = { ...existing[1], id: "no-sku", sku: "" };
    const [mapped] = mapImportRows([row({ 品名: "A", SKU: "" })], [withoutSku], 9, NOW);
    expect(mapped.id).toBe("import-9-1");
  });
});
