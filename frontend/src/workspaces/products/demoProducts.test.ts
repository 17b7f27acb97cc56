import { describe, expect, it } from "vitest";

import { demoProducts } from "./demoProducts";

describe("demo products", () => {
  const products = demoProducts();

  it.each([
    [0, "demo-storage-box", "2026-07-20T08:00:00.000Z"],
    [1, "demo-camping-chair", "2026-07-22T08:00:00.000Z"],
    [2, "demo-silicone-kitchen", "2026-07-23T08:00:00.000Z"],
    [3, "demo-solar-light", "2026-07-24T08:00:00.000Z"],
    [4, "demo-vacuum-bag", "2026-07-25T08:00:00.000Z"],
    [5, "demo-bamboo-hamper", "2026-07-26T08:00:00.000Z"],
  ])("%i: %s saved at %s", (index, id, time) => {
    expect(products[index]).toMatchObject({ id, createdAt: time, updatedAt: time });
    expect(products[index]).toMatchObject({ currency: "USD", supplyLink: "", assets: [] });
  });

  it("are six", () => {
    expect(products).toHaveLength(6);
  });

  it("the storage box carries its full record and its one question", () => {
    expect(products[0]).toStrictEqual({
      id: "demo-storage-box",
      sku: "BX-100",
      name: "折叠收纳箱",
      englishName: "Foldable Storage Box",
      category: "家居收纳",
      material: "PP",
      unit: "PCS",
      hsCode: "3924900000",
      currency: "USD",
      referencePrice: 8.6,
      moq: 500,
      supplyLink: "",
      productLength: 52,
      productWidth: 36,
      productHeight: 30,
      productWeight: 1.8,
      packageLength: 56,
      packageWidth: 40,
      packageHeight: 34,
      netWeight: 10.8,
      grossWeight: 12.2,
      unitsPerCarton: 6,
      packagingMethod: "单个 PE 袋，6 件/外箱",
      cartonMark: "BX-100 / MADE IN CHINA",
      salesPitch:
        "Foldable design saves storage space and supports quick assembly without tools.",
      notes: "常备灰色和蓝色，定制色 MOQ 1,000 件。",
      questions: [
        {
          id: "demo-q-1",
          question: "可以定制 Logo 吗？",
          answer: "可以，支持丝印和贴标，请提供 AI 或 PDF 格式文件。",
        },
      ],
      assets: [],
      createdAt: "2026-07-20T08:00:00.000Z",
      updatedAt: "2026-07-20T08:00:00.000Z",
    });
  });

  it("the camping chair has no carton mark; only the storage box has questions", () => {
    expect(products[1].cartonMark).toBe("");
    expect(products.slice(1).every((p) => p.questions.length === 0)).toBe(true);
  });

  it("the vacuum bag keeps its fractional height", () => {
    expect(products[4]).toMatchObject({
      productLength: 100,
      productWidth: 80,
      productHeight: 0.12,
    });
  });

  it("are built afresh", () => {
    const again = demoProducts();
    again[0].questions[0].answer = "changed";
    expect(demoProducts()[0].questions[0].answer).not.toBe("changed");
  });
});
