import { describe, expect, it } from "vitest";

import { pinTimeZone } from "../../foundation/testing/timeZone";
import { demoProducts } from "./demoProducts";

pinTimeZone("Asia/Shanghai", -480);

describe("demo products", () => {
  // 09:30 on 4 January 2027: each was saved at 16:00 a few days before.
  const products = demoProducts(new Date(2027, 0, 4, 9, 30));

  it.each([
    [0, "demo-storage-box", "2026-12-27T08:00:00.000Z"],
    [1, "demo-camping-chair", "2026-12-29T08:00:00.000Z"],
    [2, "demo-silicone-kitchen", "2026-12-30T08:00:00.000Z"],
    [3, "demo-solar-light", "2026-12-31T08:00:00.000Z"],
    [4, "demo-vacuum-bag", "2027-01-01T08:00:00.000Z"],
    [5, "demo-bamboo-hamper", "2027-01-02T08:00:00.000Z"],
  ])("%i: %s saved at %s", (index, id, time) => {
    expect(products[index]).toMatchObject({ id, createdAt: time, updatedAt: time });
    expect(products[index]).toMatchObject({ currency: "USD", supplyLink: "", assets: [] });
  });

  it("are six", () => {
    expect(products).toHaveLength(6);
  });

  // The host's copies are compared in e2e; the question's id and answer are the interface's own.
  it("the storage box has its one question", () => {
    expect(products[0].questions).toStrictEqual([
      {
        id: "demo-q-1",
        question: "可以定制 Logo 吗？",
        answer: "可以，支持丝印和贴标，请提供 AI 或 PDF 格式文件。",
      },
    ]);
  });

  it("the camping chair has no carton mark; only the storage box has questions", () => {
    expect(products[1].cartonMark).toBe("");
    expect(products.slice(1).every((p) => p.questions.length === 0)).toBe(true);
  });

  it("are built afresh", () => {
    const again = demoProducts();
    again[0].questions[0].answer = "changed";
    expect(demoProducts()[0].questions[0].answer).not.toBe("changed");
  });
});
