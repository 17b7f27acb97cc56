import { describe, expect, it } from "vitest";

import { customerWith } from "../../customers/testing/customer";
import { BUYER_COMPANY_REQUIRED, captureBuyerAsCustomer, itemSummary, QUOTE_NUMBER_REQUIRED } from "./captureBuyer";
import { defaultItem, newDocumentPayload, type DocumentPayload } from "./payload";
import type { DocumentToolId } from "./tools";

const NOW = new Date("2025-03-14T08:00:00.000Z");

function quotation(changes: Partial<DocumentPayload> = {}, tool: DocumentToolId = "quotation"): DocumentPayload {
  const payload = newDocumentPayload(tool, "2025-03-14");
  return {
    ...payload,
    documentNumber: "QT-20250314-001",
    buyer: { company: "  Acme   Trading ", address: " 1 Road ", contact: " Ann ", email: "", phone: "" },
    items: [{ ...defaultItem(), nameZh: "杯子", nameEn: "Cup", specification: "350ml", quantity: 3, unitPrice: 0.335 }],
    incoterm: " FOB ",
    namedPlace: " Ningbo ",
    freight: 10,
    ...changes,
  };
}

describe("captureBuyerAsCustomer", () => {
  const book = [
    customerWith("a", { company: "Other", email: "sales@other.test", phone: "+86 138-0000-1111" }),
    customerWith("b", { company: "ACME Trading", contactName: "Bob", address: "old", quotes: [] }),
  ];

  it.each<[string, Partial<DocumentPayload["buyer"]>, string]>([
    ["company ignoring case and spacing", {}, "b"],
    ["e-mail when the company differs", { company: "New Co", email: " SALES@other.test " }, "a"],
    ["phone digits when the company differs", { company: "New Co", phone: "8613800001111" }, "a"],
  ])("matches by %s", (_name, buyer, id) => {
    const payload = quotation({}, "proforma-invoice");
    payload.buyer = { ...payload.buyer, ...buyer };
    const result = captureBuyerAsCustomer(payload, book, NOW);
    expect(result.kind).toBe("updated");
    expect(result.customer.id).toBe(id);
    expect(result.includedQuote).toBe(false);
  });

  it("updates only the fields the buyer has", () => {
    const { customer: updated } = captureBuyerAsCustomer(quotation({}, "packing-list"), book, NOW);
    expect(updated).toMatchObject({
      company: "Acme   Trading",
      contactName: "Ann",
      address: "1 Road",
      phone: "",
      updatedAt: NOW.toISOString(),
    });
  });

  it("creates a customer when nothing matches", () => {
    const payload = quotation({}, "commercial-invoice");
    payload.buyer.company = "Fresh Ltd";
    const result = captureBuyerAsCustomer(payload, book, NOW);
    expect(result.kind).toBe("created");
    expect(result.customer).toMatchObject({ company: "Fresh Ltd", contactName: "Ann", source: "单据录入", country: "" });
    expect(result.customer.id).not.toBe("");
  });

  it("files a quotation among the customer's quotes", () => {
    const result = captureBuyerAsCustomer(quotation(), book, NOW);
    expect(result.includedQuote).toBe(true);
    expect(result.customer.stage).toBe("已报价");
    expect(result.customer.quotes).toEqual([
      {
        id: expect.any(String),
        code: "QT-20250314-001",
        issuedAt: "2025-03-14",
        products: "杯子 / Cup · 350ml · 3 PCS",
        amount: 11.01,
        currency: "USD",
        tradeTerm: "FOB Ningbo",
        status: "已报价",
      },
    ]);
  });

  it("replaces the quote of the same number in another letter case", () => {
    const first = captureBuyerAsCustomer(quotation(), book, NOW).customer;
    const again = captureBuyerAsCustomer(quotation({ documentNumber: "qt-20250314-001", freight: 0 }), [first], NOW);
    expect(again.customer.quotes).toHaveLength(1);
    expect(again.customer.quotes[0]).toMatchObject({ id: first.quotes[0].id, code: "qt-20250314-001", amount: 1.01 });
  });

  it.each<[string, Partial<DocumentPayload>, string]>([
    ["an empty buyer company", { buyer: { company: "  ", address: "", contact: "", email: "", phone: "" } }, BUYER_COMPANY_REQUIRED],
    ["a quotation without a number", { documentNumber: "  " }, QUOTE_NUMBER_REQUIRED],
  ])("refuses %s", (_name, changes, message) => {
    expect(() => captureBuyerAsCustomer(quotation(changes), book, NOW)).toThrow(message);
  });

  it.each<[Partial<ReturnType<typeof defaultItem>>, string]>([
    [{ nameZh: "杯", nameEn: "", specification: "", quantity: 2, unit: " " }, "杯 · 2 PCS"],
    [{ nameZh: "", nameEn: "", specification: " big ", quantity: 0 }, "big"],
    [{ nameZh: "", nameEn: "", quantity: 0 }, ""],
  ])("summarises a line %j as %j", (changes, summary) => {
    expect(itemSummary({ ...defaultItem(), ...changes })).toBe(summary);
  });
});
