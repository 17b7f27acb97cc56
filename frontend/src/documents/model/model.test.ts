import { describe, expect, it } from "vitest";

import type { DocumentRecord } from "../api/types";
import { deriveDocumentPayload } from "./derive";
import { firstFreeItemId } from "./itemIds";
import { bilingualLabel, itemDisplayName } from "./labels";
import { INVALID_PAYLOAD, MISSING_TOOL, parseDocumentPayload } from "./parse";
import { defaultItem, newDocumentPayload, type DocumentLanguage } from "./payload";
import { buildDocumentRecord, FINAL_STATUS } from "./record";
import { conversionTargets, DOCUMENT_TOOLS, toolDefinition, type DocumentToolId } from "./tools";

const DAY = "2025-03-14";

describe("tool definitions", () => {
  it("lists the six tools in order with their prefixes", () => {
    expect(DOCUMENT_TOOLS.map((tool) => `${tool.id}:${tool.numberPrefix}`)).toEqual([
      "quotation:QT",
      "proforma-invoice:PI",
      "sales-contract:SC",
      "commercial-invoice:CI",
      "packing-list:PL",
      "margin-guard:SAFE",
    ]);
    expect(toolDefinition("margin-guard").sections).toEqual(["basic", "parties", "items", "costs", "trade"]);
  });

  it.each<[string, string[]]>([
    ["quotation", ["proforma-invoice", "sales-contract"]],
    ["sales-contract", ["commercial-invoice", "packing-list"]],
    ["commercial-invoice", ["packing-list"]],
    ["packing-list", []],
    ["margin-guard", []],
    ["Quotation", []],
  ])("%s converts to %j", (tool, targets) => {
    expect(conversionTargets(tool)).toEqual(targets);
  });
});

describe("newDocumentPayload", () => {
  it.each<[DocumentToolId, string]>([
    ["quotation", "QT-20250314-001"],
    ["packing-list", "PL-20250314-001"],
    ["margin-guard", "SAFE-20250314-001"],
  ])("numbers a new %s %s", (tool, number) => {
    const payload = newDocumentPayload(tool, DAY);
    expect(payload).toMatchObject({ toolId: tool, documentNumber: number, documentDate: DAY, language: "bilingual" });
    expect(payload.items).toEqual([defaultItem()]);
    expect(payload.margin.exchangeRate).toBe(7.2);
  });
});

describe("parseDocumentPayload", () => {
  const stored = (value: unknown) => JSON.stringify(value);

  it.each<[string, string, string | undefined, string | RegExp]>([
    ["text that is no JSON", "{not json", "quotation", /JSON/],
    ["NaN as text", "NaN", "quotation", /JSON/],
    ["null", "null", "quotation", INVALID_PAYLOAD],
    ["an array", "[1,2]", "quotation", INVALID_PAYLOAD],
    ["a number", "42", "quotation", INVALID_PAYLOAD],
    ["a string", '"quotation"', "quotation", INVALID_PAYLOAD],
    ["no tool anywhere", "{}", "", MISSING_TOOL],
    ["an unknown tool", stored({ toolId: "invoice" }), "nope", MISSING_TOOL],
  ])("refuses %s", (_name, text, fallback, message) => {
    expect(() => parseDocumentPayload(text, fallback)).toThrow(message);
  });

  it("keeps only well-typed values", () => {
    const payload = parseDocumentPayload(
      stored({
        toolId: "quotation",
        language: "fr",
        freight: "12",
        insurance: 3.5,
        otherCharges: null,
        items: [],
        notes: 7,
        currency: "EUR",
        seller: "ACME",
        buyer: { company: "B", phone: 123, customerId: "c1" },
        margin: { exchangeRate: "7", productCostCny: 10, targetMarginRate: -5 },
        evil: "<script>",
      }).replace(/}$/, ',"__proto__":{"polluted":true}}'),
    );
    expect(payload).toMatchObject({
      language: "bilingual",
      freight: 0,
      insurance: 3.5,
      otherCharges: 0,
      notes: "",
      currency: "EUR",
      seller: { company: "", address: "" },
      buyer: { company: "B", phone: "", customerId: "c1" },
    });
    expect(payload.items).toEqual([defaultItem()]);
    expect(payload.margin).toMatchObject({ exchangeRate: 7.2, productCostCny: 10, targetMarginRate: -5 });
    expect(Object.keys(payload)).not.toContain("evil");
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });

  it.each<[string, string]>([
    ["a number too large for a double", '{"toolId":"quotation","freight":1e999}'],
    ["NaN and Infinity as text", '{"toolId":"quotation","freight":"NaN","insurance":"Infinity"}'],
  ])("reads %s as the default", (_name, text) => {
    const payload = parseDocumentPayload(text);
    expect([payload.freight, payload.insurance]).toEqual([0, 0]);
  });

  it.each<[string, unknown, string, DocumentToolId]>([
    ["the payload's tool wins", { toolId: "sales-contract" }, "quotation", "sales-contract"],
    ["the record's tool stands in", {}, "packing-list", "packing-list"],
    ["an unknown payload tool falls back", { toolId: "x" }, "margin-guard", "margin-guard"],
  ])("%s", (_name, value, fallback, tool) => {
    expect(parseDocumentPayload(stored(value), fallback).toolId).toBe(tool);
  });

  it.each<[string, unknown[], string[]]>([
    ["empty, kept and missing ids", [{ id: "" }, { id: "x" }, {}], ["item-1", "x", "item-3"]],
    ["a repeated id gets the first free one", [{ id: "a" }, { id: "a" }, { id: "item-1" }], ["a", "item-2", "item-1"]],
    ["a positional id taken later", [{}, { id: "item-1" }], ["item-1", "item-2"]],
    ["non-object lines are default lines", [null, 5, "x"], ["item-1", "item-2", "item-3"]],
  ])("item ids: %s", (_name, items, ids) => {
    const payload = parseDocumentPayload(stored({ toolId: "quotation", items }));
    expect(payload.items.map((item) => item.id)).toEqual(ids);
  });

  it("normalises each line against the default line", () => {
    const [item] = parseDocumentPayload(
      stored({ toolId: "quotation", items: [{ quantity: "3", unitPrice: 2.5, unit: "BOX", productId: 9, nameZh: "杯" }] }),
    ).items;
    expect(item).toEqual({ ...defaultItem(), unitPrice: 2.5, unit: "BOX", nameZh: "杯" });
  });

  it("reads 10,000 lines", () => {
    const items = Array.from({ length: 10_000 }, (_, i) => ({ id: `line-${i}`, quantity: i }));
    const payload = parseDocumentPayload(stored({ toolId: "packing-list", items }));
    expect(payload.items).toHaveLength(10_000);
    expect(payload.items[9_999]).toMatchObject({ id: "line-9999", quantity: 9_999 });
  });

  it("round-trips what it writes", () => {
    const payload = newDocumentPayload("commercial-invoice", DAY);
    payload.items[0].productId = "p1";
    payload.buyer.customerId = "c1";
    expect(parseDocumentPayload(JSON.stringify(payload))).toEqual(payload);
  });
});

describe("deriveDocumentPayload", () => {
  const contract = () => {
    const source = newDocumentPayload("sales-contract", "2024-01-02");
    return {
      ...source,
      contractClauses: "Arbitration in Shanghai",
      bankDetails: "SWIFT ABCD",
      vesselVoyage: "V.001",
      validUntil: "2024-02-01",
      referenceNumber: "PO-7",
      buyer: { ...source.buyer, company: "Buyer Ltd", customerId: "c1" },
      items: [{ ...defaultItem(), nameEn: "Cup", productId: "p1" }],
      margin: { ...source.margin, productCostCny: 50 },
      freight: 20,
      language: "en" as DocumentLanguage,
    };
  };

  it("converts a sales contract to a commercial invoice", () => {
    const source = contract();
    const result = deriveDocumentPayload(source, "commercial-invoice", "conversion", DAY);
    expect(result).toMatchObject({
      toolId: "commercial-invoice",
      documentNumber: "CI-20250314-001",
      documentDate: DAY,
      contractClauses: "",
      bankDetails: "",
      vesselVoyage: "",
      validUntil: "",
      referenceNumber: "",
      freight: 20,
      language: "en",
      buyer: { company: "Buyer Ltd", customerId: "c1" },
    });
    expect(result.items).toEqual(source.items);
    expect(result.margin.productCostCny).toBe(0);
    result.items[0].nameEn = "changed";
    expect(source.items[0].nameEn).toBe("Cup");
  });

  it("duplicates everything but the number, dates and reference", () => {
    const source = contract();
    const result = deriveDocumentPayload(source, "sales-contract", "duplicate", DAY);
    expect(result).toEqual({
      ...source,
      documentNumber: "SC-20250314-001",
      documentDate: DAY,
      validUntil: "",
      referenceNumber: "",
    });
    result.buyer.company = "changed";
    expect(source.buyer.company).toBe("Buyer Ltd");
  });

  it.each<[DocumentToolId, DocumentToolId, "duplicate" | "conversion", string]>([
    ["quotation", "sales-contract", "duplicate", "Duplicate target must match source tool"],
    ["packing-list", "commercial-invoice", "conversion", "Unsupported document conversion"],
    ["quotation", "quotation", "conversion", "Unsupported document conversion"],
    ["quotation", "margin-guard", "conversion", "Unsupported document conversion"],
  ])("refuses %s → %s as %s", (from, to, relation, message) => {
    expect(() => deriveDocumentPayload(newDocumentPayload(from, DAY), to, relation, DAY)).toThrow(message);
  });
});

describe("buildDocumentRecord", () => {
  const existing: DocumentRecord = {
    id: "doc-1",
    version: 3,
    toolId: "quotation",
    documentNumber: "old",
    customerId: "old",
    customerName: "old",
    currency: "EUR",
    amount: 1,
    status: "草稿",
    sourceDocumentId: "src-0",
    relationType: "duplicate",
    payload: "{}",
    createdAt: "2025-01-01T00:00:00Z",
    updatedAt: "2025-01-02T00:00:00.5Z",
  };
  const payload = () => {
    const p = newDocumentPayload("quotation", DAY);
    p.documentNumber = " QT-1 ";
    p.buyer = { ...p.buyer, company: "Buyer", customerId: "c9" };
    return p;
  };

  it("builds a new draft", () => {
    const record = buildDocumentRecord(payload(), 12.5);
    expect(record).toEqual({
      id: "",
      version: 0,
      toolId: "quotation",
      documentNumber: " QT-1 ",
      customerId: "c9",
      customerName: "Buyer",
      currency: "USD",
      amount: 12.5,
      status: "草稿",
      payload: JSON.stringify(payload()),
      createdAt: "",
      updatedAt: "",
    });
  });

  it.each<[string, Parameters<typeof buildDocumentRecord>[4], Partial<DocumentRecord>]>([
    ["keeps the existing provenance", undefined, { sourceDocumentId: "src-0", relationType: "duplicate" }],
    [
      "takes a given provenance",
      { sourceDocumentId: "src-9", relationType: "conversion" },
      { sourceDocumentId: "src-9", relationType: "conversion" },
    ],
  ])("carries the existing record's token and %s", (_name, provenance, expected) => {
    const record = buildDocumentRecord(payload(), 1, existing, FINAL_STATUS, provenance);
    expect(record).toMatchObject({
      id: "doc-1",
      version: 3,
      status: "已定稿",
      createdAt: existing.createdAt,
      updatedAt: existing.updatedAt,
      ...expected,
    });
  });
});

describe("labels", () => {
  it.each<[DocumentLanguage, string, string, string]>([
    ["zh", "杯", "Cup", "杯"],
    ["zh", " ", "Cup", "Cup"],
    ["en", "杯", "", "杯"],
    ["en", "", "", "—"],
    ["bilingual", "杯", "Cup", "杯 / Cup"],
    ["bilingual", "Cup", " Cup ", "Cup"],
    ["bilingual", "", "Cup", "Cup"],
  ])("itemDisplayName(%s, %j, %j) is %j", (language, nameZh, nameEn, shown) => {
    expect(itemDisplayName(language, { nameZh, nameEn })).toBe(shown);
  });

  it.each<[DocumentLanguage, string]>([
    ["zh", "单价"],
    ["en", "Price"],
    ["bilingual", "单价 / Price"],
  ])("bilingualLabel in %s", (language, shown) => {
    expect(bilingualLabel(language, "单价", "Price")).toBe(shown);
  });

  it.each<[string[], string]>([
    [[], "item-1"],
    [["item-1", "item-3"], "item-2"],
    [["item-2", "x"], "item-1"],
  ])("after %j the next line is %s", (ids, next) => {
    expect(firstFreeItemId(ids.map((id) => ({ id })))).toBe(next);
  });
});
