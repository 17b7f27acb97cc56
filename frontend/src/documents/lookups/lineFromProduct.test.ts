import { describe, expect, it } from "vitest";

import { blankProduct } from "../../products";
import type { ProductAsset, ProductRecord } from "../../products";
import { defaultItem, type Item } from "../model/payload";
import { lineFromProduct, productPicture, productSpecification } from "./lineFromProduct";

const product = (fields: Partial<ProductRecord> = {}): ProductRecord => ({ ...blankProduct("p-1", ""), ...fields });
const line = (fields: Partial<Item> = {}): Item => ({ ...defaultItem("item-2"), ...fields });
const asset = (id: string, kind: string, mimeType = "image/jpeg"): ProductAsset => ({
  id,
  productId: "p-1",
  kind,
  name: `${id}.jpg`,
  mimeType,
  size: 1,
  createdAt: "",
});

describe("lineFromProduct", () => {
  it.each([
    ["moq and cartons", { moq: 500, unitsPerCarton: 48 }, { quantity: 7, packages: 2 }, { quantity: 500, packages: 11 }],
    ["no moq, cartons", { moq: 0, unitsPerCarton: 48 }, { quantity: 100, packages: 1 }, { quantity: 100, packages: 3 }],
    ["neither", { moq: 0, unitsPerCarton: 0 }, { quantity: 100, packages: 4 }, { quantity: 100, packages: 4 }],
    ["moq, no cartons", { moq: 50, unitsPerCarton: 0 }, { quantity: 3, packages: 4 }, { quantity: 50, packages: 4 }],
    ["exact cartons", { moq: 96, unitsPerCarton: 48 }, { quantity: 1, packages: 1 }, { quantity: 96, packages: 2 }],
  ])("quantities: %s", (_case, fields, before, after) => {
    expect(lineFromProduct(line(before), product(fields))).toMatchObject(after);
  });

  it("takes the product's identity, price and carton figures and keeps the line's id", () => {
    const filled = lineFromProduct(
      line({ originCountry: "Vietnam", unitPrice: 9, imageDataUrl: "data:old" }),
      product({
        sku: "BOX-01",
        name: "折叠收纳箱",
        englishName: "Folding box",
        hsCode: "3924.90",
        unit: "SETS",
        referencePrice: 4.25,
        packagingMethod: "Polybag + carton",
        packageLength: 60,
        packageWidth: 40,
        packageHeight: 35,
        netWeight: 8.5,
        grossWeight: 9.2,
      }),
      "data:thumb",
    );
    expect(filled).toEqual({
      ...line(),
      productId: "p-1",
      sku: "BOX-01",
      nameZh: "折叠收纳箱",
      nameEn: "Folding box",
      hsCode: "3924.90",
      originCountry: "Vietnam",
      unit: "SETS",
      unitPrice: 4.25,
      imageDataUrl: "data:thumb",
      packageType: "Polybag + carton",
      lengthCm: 60,
      widthCm: 40,
      heightCm: 35,
      netWeightKg: 8.5,
      grossWeightKg: 9.2,
    });
  });

  it.each([
    ["an unnamed product leaves the Chinese name empty", { name: "未命名产品" }, {}, { nameZh: "" }],
    ["an empty unit keeps the line's", { unit: "" }, { unit: "KG" }, { unit: "KG" }],
    ["an empty packing method keeps the line's", { packagingMethod: "" }, { packageType: "BAG" }, { packageType: "BAG" }],
    ["an empty origin becomes China", {}, { originCountry: "" }, { originCountry: "China" }],
    ["no thumbnail keeps the line's picture", {}, { imageDataUrl: "data:own" }, { imageDataUrl: "data:own" }],
  ])("%s", (_case, fields, before, after) => {
    expect(lineFromProduct(line(before), product(fields))).toMatchObject(after);
  });
});

describe("productSpecification", () => {
  it.each([
    ["material and size", { material: " PP ", productLength: 40, productWidth: 30.5, productHeight: 20 }, "PP · 40 x 30.5 x 20 cm"],
    ["size rounded to 6 decimals", { productLength: 0.1 + 0.2, productWidth: 1.0000004, productHeight: 2 }, "0.3 x 1 x 2 cm"],
    ["a missing side drops the size", { material: "ABS", productLength: 40, productWidth: 0, productHeight: 20 }, "ABS"],
    ["size alone", { productLength: 1, productWidth: 2, productHeight: 3 }, "1 x 2 x 3 cm"],
    ["nothing", {}, ""],
  ])("%s", (_case, fields, text) => {
    expect(productSpecification(product(fields))).toBe(text);
  });
});

describe("productPicture", () => {
  it.each([
    ["real photo before supplier and packaging", [asset("pack", "packaging-photo"), asset("sup", "supplier-photo"), asset("real", "real-photo")], "real"],
    ["supplier before packaging", [asset("pack", "packaging-photo"), asset("sup", "supplier-photo")], "sup"],
    ["first of its kind", [asset("a", "real-photo"), asset("b", "real-photo")], "a"],
    ["not an image", [asset("pdf", "real-photo", "application/pdf"), asset("pack", "packaging-photo", "image/png")], "pack"],
    ["videos and files never", [asset("v", "video", "image/gif"), asset("f", "file", "image/png")], undefined],
    ["no assets", [], undefined],
  ])("%s", (_case, assets, id) => {
    expect(productPicture(product({ assets }))?.id).toBe(id);
  });
});
