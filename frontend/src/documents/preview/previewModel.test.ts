import { describe, expect, it } from "vitest";

import { PNG_DATA_URL, sampleDocument } from "../output/testing/samples";
import { previewModel } from "./previewModel";

describe("the preview in each language", () => {
  it.each<[string, "bilingual" | "zh" | "en", string, string, string[]]>([
    ["bilingual", "bilingual", "QUOTATION", "报价单", ["产品 / ITEM", "数量 / QTY", "单价 / PRICE", "金额 / AMOUNT"]],
    ["English", "en", "QUOTATION", "", ["ITEM", "QTY", "PRICE", "AMOUNT"]],
    ["Chinese", "zh", "报价单", "", ["产品", "数量", "单价", "金额"]],
  ])("%s", (_name, language, title, subtitle, headers) => {
    const model = previewModel(sampleDocument("quotation", 1, { language }));
    expect([model.title, model.subtitle, model.headers]).toEqual([title, subtitle, headers]);
    expect(model.meta[0].label).toBe({ bilingual: "单据编号 / DOCUMENT NO.", en: "DOCUMENT NO.", zh: "单据编号" }[language]);
  });
});

describe("preview figures", () => {
  it("shows the charges only when above 0, then the grand total band", () => {
    const model = previewModel(sampleDocument("quotation", 1, { language: "en", freight: 0, insurance: 12.5, otherCharges: -3 }));
    expect(model.totals).toEqual([
      { label: "SUBTOTAL", value: "USD 336.00", band: false },
      { label: "INSURANCE", value: "USD 12.50", band: false },
      { label: "GRAND TOTAL", value: "USD 348.50", band: true },
    ]);
  });

  it("shows a packing line with cartons, quantity, size and its own CBM, and the packing totals", () => {
    const document = sampleDocument("packing-list", 2, { language: "en" });
    document.items[1] = { ...document.items[1], packages: -2 };
    const model = previewModel(document);
    expect(model.headers).toEqual(["ITEM", "CTNS", "QTY", "SIZE cm", "CBM"]);
    expect(model.lines.map((line) => line.cells)).toEqual([
      ["2", "100 PCS", "50×40×30", "0.120"],
      ["-2", "200 PCS", "50×40×30", "-0.120"],
    ]);
    expect(model.totals).toEqual([
      { label: "PACKAGES", value: "2", band: false },
      { label: "CBM", value: "0.120", band: true },
    ]);
  });

  it("joins SKU and HS code, and shows a picture column only when a line has a picture", () => {
    const plain = previewModel(sampleDocument("quotation", 2));
    expect(plain.pictureColumn).toBe(false);
    expect(plain.lines[0].codes).toBe("TB-001 · HS 9617001100");
    const document = sampleDocument("quotation", 2);
    document.items[1] = { ...document.items[1], imageDataUrl: PNG_DATA_URL, sku: "", hsCode: "" };
    const pictured = previewModel(document);
    expect(pictured.pictureColumn).toBe(true);
    expect(pictured.lines.map((line) => [Boolean(line.picture), line.codes])).toEqual([
      [false, "TB-001 · HS 9617001100"],
      [true, ""],
    ]);
  });

  it("shows the consignee of an invoice with only a customer link, with dashes", () => {
    const consignee = { customerId: "c-9", company: "", address: "", contact: "", email: "", phone: "" };
    expect(previewModel(sampleDocument("commercial-invoice", 1, { consignee })).consignee).toEqual({
      label: "收货人 / CONSIGNEE",
      company: "—",
      address: "—",
      reach: "",
    });
    expect(previewModel(sampleDocument("quotation", 1, { consignee })).consignee).toBeUndefined();
  });

  it("writes the terms as three lines", () => {
    const model = previewModel(sampleDocument("quotation", 1, { language: "en", namedPlace: "" }));
    expect(model.terms).toEqual([
      "FOB — · 30% T/T deposit, 70% balance before shipment",
      "PACKAGING: Standard export carton",
      "ORIGIN: China",
    ]);
  });
});

describe("preview lines of an edited document", () => {
  // The same line objects go through several edits, as in the editor.
  const start = sampleDocument("quotation", 3, { language: "en" });
  const edited = { ...start, items: start.items.map((item, i) => (i === 1 ? { ...item, quantity: 7 } : item)) };
  const before = previewModel(start).lines;

  it("keeps the line of an unchanged item and draws the edited one anew", () => {
    const after = previewModel(edited).lines;
    expect(after.map((line, i) => line === before[i])).toEqual([true, false, true]);
    expect(after[1].cells[0]).toBe("7 PCS");
  });

  it.each<[string, Partial<typeof start>, string, string]>([
    ["a change of language", { language: "zh" }, "100 PCS", "不锈钢保温杯 1"],
    ["a change of tool", { toolId: "packing-list" }, "2", "Stainless Vacuum Bottle 1"],
  ])("draws every line anew after %s", (_name, change, firstCell, name) => {
    const lines = previewModel({ ...start, ...change }).lines;
    expect(lines.every((line, i) => line !== before[i])).toBe(true);
    expect([lines[0].cells[0], lines[0].name]).toEqual([firstCell, name]);
  });
});
