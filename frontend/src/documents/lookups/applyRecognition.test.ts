import { describe, expect, it } from "vitest";

import { defaultItem, newDocumentPayload, type DocumentPayload } from "../model/payload";
import { appliedRecognition } from "./applyRecognition";

function threeLines(): DocumentPayload {
  const document = newDocumentPayload("quotation", "2025-03-14");
  return {
    ...document,
    buyer: { customerId: "c-1", company: "Old Co", address: "Old street", contact: "Ann", email: "ann@old.example", phone: "1" },
    items: ["item-1", "item-2", "item-3"].map((id) => ({ ...defaultItem(id), nameEn: id, quantity: 5 })),
  };
}

describe("appliedRecognition", () => {
  it.each<[string, Record<string, unknown>, (before: DocumentPayload) => Partial<DocumentPayload>]>([
    ["plain keys replace the document's", { incoterm: "CIF", freight: 120, notes: "rush" }, () => ({ incoterm: "CIF", freight: 120, notes: "rush" })],
    [
      "a party is laid over the current one and loses its customer",
      { buyer: { company: "New Co", email: "" } },
      (before) => ({ buyer: { company: "New Co", address: before.buyer.address, contact: "Ann", email: "", phone: "1" } }),
    ],
    ["the margin keeps what is not given", { margin: { exchangeRate: 6.9 } }, (before) => ({ margin: { ...before.margin, exchangeRate: 6.9 } })],
    ["an empty item list keeps the lines", { items: [] }, (before) => ({ items: before.items })],
    ["a party that is not an object keeps the current one", { buyer: "Acme" }, (before) => ({ buyer: before.buyer })],
    ["the tool and unknown keys are left alone", { toolId: "packing-list", surprise: 1 }, () => ({ toolId: "quotation" })],
  ])("%s", (_case, fields, expected) => {
    const before = threeLines();
    const after = appliedRecognition(before, fields);
    expect(after).toEqual({ ...before, ...expected(before) });
  });

  it("two recognised lines replace three with fresh ids and default packaging", () => {
    const after = appliedRecognition(threeLines(), {
      items: [
        { nameEn: "Folding chair", quantity: 800, id: "x" },
        { sku: "BOX-2", unitPrice: 3.5 },
      ],
    });
    expect(after.items).toEqual([
      { ...defaultItem("item-1"), nameEn: "Folding chair", quantity: 800 },
      { ...defaultItem("item-2"), sku: "BOX-2", unitPrice: 3.5 },
    ]);
  });

  it("never gives a party a customer id from the answer", () => {
    const after = appliedRecognition(threeLines(), { seller: { company: "Me", customerId: "forged" } });
    expect(after.seller).toEqual({ company: "Me", address: "", contact: "", email: "", phone: "" });
  });
});
