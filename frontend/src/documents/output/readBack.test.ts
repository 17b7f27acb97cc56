// The written files read back by tools that did not write them: poppler for the PDFs,
// openpyxl and LibreOffice for the workbooks.
import { writeFileSync } from "node:fs";
import path from "node:path";
import { beforeAll, describe, expect, it } from "vitest";

import { computeMargin } from "../calc/margin";
import { computePackingTotals } from "../calc/packing";
import { computeDocumentTotals } from "../calc/totals";
import type { DocumentPayload } from "../model/payload";
import { documentPdfBytes } from "./pdf/exportPdf";
import { loadCjkFont } from "./pdf/font";
import { fontFetch } from "./testing/fontFile";
import {
  artifactsDir,
  firstPagePng,
  pdfFontList,
  pdfInfo,
  pdfPages,
  pdfText,
  pdfWords,
  readWorkbooks,
  recalculated,
  type WorkbookReading,
} from "./testing/readBackTools";
import { JPEG_DATA_URL, LOGO_DATA_URL, PNG_DATA_URL, sampleDocument } from "./testing/samples";
import { documentWorkbookBytes } from "./workbook/exportWorkbook";

const SLOW = 240_000;

const marginExample = (document: DocumentPayload): DocumentPayload => ({
  ...document,
  margin: {
    ...document.margin,
    productCostCny: 100,
    packagingCostCny: 5,
    domesticFreightCny: 3,
    exportCostCny: 2,
    internationalFreightCny: 10,
    insuranceCny: 1,
    bankFeeCny: 1,
    taxRebateCny: 8,
    platformRate: 3,
    commissionRate: 2,
  },
});

const withPictures = (document: DocumentPayload): DocumentPayload => ({
  ...document,
  logoDataUrl: LOGO_DATA_URL,
  items: document.items.map((item, i) => ({ ...item, imageDataUrl: i % 2 === 0 ? PNG_DATA_URL : JPEG_DATA_URL })),
});

// One document per case; the file name tells the tool and the case.
const PDF_CASES: Record<string, DocumentPayload> = {
  "quotation-bilingual": withPictures(sampleDocument("quotation", 3)),
  "quotation-en": sampleDocument("quotation", 1, { language: "en", freight: 0, insurance: 0 }),
  "quotation-zh": sampleDocument("quotation", 1, { language: "zh" }),
  "proforma-invoice": sampleDocument("proforma-invoice", 3, {
    bankDetails: "Beneficiary: Ningbo Tarnwick Trading Co., Ltd.\nBank: Bank of Ningbo, SWIFT BKNBCN2N\nAccount: 6228 4800 1234 5678",
  }),
  "sales-contract": sampleDocument("sales-contract", 3, {
    contractClauses: "1. Quality: as per approved samples.\n2. Claims within 30 days after arrival.\n3. Force majeure as per ICC rules.",
  }),
  "commercial-invoice": sampleDocument("commercial-invoice", 3, {
    consignee: { customerId: "c-1", company: "", address: "", contact: "", email: "", phone: "" },
  }),
  "packing-list-40": withPictures(sampleDocument("packing-list", 40)),
  "margin-guard": withPictures(marginExample(sampleDocument("margin-guard", 1))),
};

const files: Record<string, string> = {};

describe("PDF files read back with poppler", () => {
  beforeAll(async () => {
    await loadCjkFont(fontFetch());
    const dir = artifactsDir();
    for (const [name, document] of Object.entries(PDF_CASES)) {
      const file = path.join(dir, `${name}.pdf`);
      writeFileSync(file, await documentPdfBytes(document));
      files[name] = file;
      firstPagePng(file);
    }
  }, SLOW);

  it("writes A4 pages with the CJK font embedded as a subset, and no other font", { timeout: 60_000 }, () => {
    for (const file of Object.values(files)) {
      expect(pdfInfo(file)["Page size"], file).toBe("595.28 x 841.89 pts (A4)");
      const fonts = pdfFontList(file);
      expect(fonts.map((font) => font.name).every((name) => /^[A-Z]{6}\+NotoSansCJKsc-Regular$/.test(name)), file).toBe(true);
      expect(fonts.every((font) => font.embedded && font.subset), file).toBe(true);
    }
  });

  it.each<[string, RegExp[], RegExp[]]>([
    [
      "quotation-bilingual",
      [/QUOTATION/, /报价单/, /单据编号 \/ DOCUMENT NO\./, /产品 \/ Item/, /金额 \/ Amount/, /合计 \/ GRAND TOTAL/, /贸易与付款条款 \/ TRADE & PAYMENT TERMS/],
      [],
    ],
    [
      "quotation-en",
      [/QUOTATION/, /DOCUMENT NO\./, /\bItem\b/, /\bAmount\b/, /Freight\s+USD 0\.00/, /Insurance\s+USD 0\.00/],
      [/报价单/, /单据编号/, /[\u4e00-\u9fff] \/ [A-Z]/],
    ],
    ["quotation-zh", [/报价单/, /单据编号/, /产品/, /金额/, /合计/], [/QUOTATION/, /DOCUMENT NO/, /\bAmount\b/, /Subtotal/]],
    ["proforma-invoice", [/PROFORMA INVOICE/, /银行信息 \/ BANK DETAILS: Beneficiary/, /SWIFT BKNBCN2N/], [/合同条款/]],
    ["sales-contract", [/SALES CONTRACT/, /合同条款 \/ CONTRACT CLAUSES: 1\. Quality/, /Force majeure/], [/银行信息/]],
    ["commercial-invoice", [/COMMERCIAL INVOICE/, /收货人 \/ CONSIGNEE/, /HS Code/, /9617001100/], []],
    ["margin-guard", [/MARGIN GUARD/, /总成本 \/ Total cost\s+114\.00\s+CNY/, /保本单价 \/ Break-even price\s+17\.00\s+USD\/PCS/, /建议报价 \/ Recommended price\s+21\.25\s+USD\/PCS/, /预计利润 \/ Expected profit\s+31\.35\s+CNY/, /本测算基于/], []],
  ])("%s prints its labels", (name, present, absent) => {
    const text = pdfText(files[name]);
    for (const pattern of present) expect(text, name).toMatch(pattern);
    for (const pattern of absent) expect(text, name).not.toMatch(pattern);
  });

  it.each(["quotation-bilingual", "proforma-invoice", "sales-contract", "commercial-invoice"])("%s prints the totals", (name) => {
    const document = PDF_CASES[name];
    const totals = computeDocumentTotals(document.items, document);
    const text = pdfText(files[name]);
    for (const amount of [totals.subtotal, totals.freight, totals.insurance, totals.otherCharges, totals.grandTotal]) {
      expect(text).toContain(`USD ${amount.toFixed(2)}`);
    }
  });

  it("prints a 40-line packing list over several pages, each with the header row and the counter", () => {
    const pages = pdfPages(files["packing-list-40"]);
    const count = Number(pdfInfo(files["packing-list-40"]).Pages);
    expect(count).toBeGreaterThan(1);
    expect(pages).toHaveLength(count);
    pages.forEach((page, i) => {
      if (page.includes("SKU: TB-")) expect(page).toMatch(/产品 \/ Item\s+箱数 \/\s+数量 \/\s+尺寸 cm \/ Size\s+净重 kg \/\s+毛重 kg \/\s+CBM/);
      expect(page).toMatch(new RegExp(`PL-20250314-001\\s+${i + 1} / ${count}`));
    });
    // Four spaces of 7-point text between the number and the counter.
    const [number, counter] = pdfWords(files["packing-list-40"], 1).filter((word) => word.y > 800);
    expect(number.text).toBe("PL-20250314-001");
    expect(counter.xMin - number.xMax).toBeCloseTo(4 * 7 * 0.224, 1);
    const all = pages.join("\n");
    for (let n = 1; n <= 40; n += 1) expect(all).toContain(`SKU: TB-${String(n).padStart(3, "0")}`);
    const totals = computePackingTotals(PDF_CASES["packing-list-40"].items);
    expect(all).toMatch(new RegExp(`总体积 / GRAND TOTAL CBM\\s+${totals.cbm.toFixed(3)}`));
    expect(all).toContain(`${totals.netWeightKg.toFixed(2)} / ${totals.grossWeightKg.toFixed(2)} kg`);
  });

  it("breaks a very long unbroken word inside its cell instead of losing it", async () => {
    const word = "X".repeat(180);
    const file = path.join(artifactsDir(), "long-word.pdf");
    writeFileSync(file, await documentPdfBytes(sampleDocument("quotation", 1, { notes: word, buyer: { ...sampleDocument("quotation").buyer, company: word } })));
    // The buyer's and the notes' copies, broken over lines but all there, on one A4 page.
    expect(pdfText(file).match(/X/g)).toHaveLength(2 * word.length);
    expect(pdfInfo(file).Pages).toBe("1");
    expect(Math.max(...pdfWords(file, 1).map((w) => w.xMax))).toBeLessThan(595.28 - 32 + 1);
  }, SLOW);
});

// Workbooks: which file is which, written once for every case below.
const BOOK_CASES: Record<string, DocumentPayload> = {
  "quotation-5": withPictures(sampleDocument("quotation", 5)),
  "packing-list-3": sampleDocument("packing-list", 3, {
    language: "en",
    items: sampleDocument("packing-list", 3).items.map((item, i) => (i === 1 ? { ...item, unit: 'BOX "L"' } : item)),
  }),
  "margin-guard": withPictures(marginExample(sampleDocument("margin-guard", 1))),
  "margin-guard-bare": marginExample(sampleDocument("margin-guard", 1, { items: [{ ...sampleDocument("margin-guard").items[0], nameZh: "", nameEn: "", sku: "" }] })),
  "rtl-emoji": sampleDocument("commercial-invoice", 1, {
    buyer: { company: "شركة الخليج 🚢", address: "תל אביב ✈️", contact: "", email: "", phone: "" },
    notes: "Y".repeat(300),
  }),
};

const books: Record<string, WorkbookReading> = {};
const bookFiles: Record<string, string> = {};

describe("workbooks read back with openpyxl", () => {
  beforeAll(async () => {
    const dir = artifactsDir();
    for (const [name, document] of Object.entries(BOOK_CASES)) {
      bookFiles[name] = path.join(dir, `${name}.xlsx`);
      writeFileSync(bookFiles[name], await documentWorkbookBytes(document, new Date("2025-03-14T08:00:00Z")));
    }
    const readings = readWorkbooks(Object.values(bookFiles));
    Object.keys(bookFiles).forEach((name, i) => (books[name] = readings[i]));
  }, SLOW);

  it("lays out a 5-line quotation with its formulas, cached results and print set-up", () => {
    const book = books["quotation-5"];
    const document = BOOK_CASES["quotation-5"];
    const totals = computeDocumentTotals(document.items, document);
    expect(book).toMatchObject({
      sheets: ["Quotation"],
      creator: document.seller.company,
      freeze: "A9",
      printArea: ["$A$1:$I$21"],
      printTitleRows: "$8:$8",
      footer: "QT-20250314-001 · 第 &P / &N 页 / Page &P / &N",
      paperSize: 9,
      orientation: "landscape",
      fitToPage: true,
      fitToWidth: 1,
      fitToHeight: 0,
      margins: { left: 0.25, right: 0.25, top: 0.45, bottom: 0.45, header: 0.2, footer: 0.2 },
    });
    expect(book.merged).toEqual(
      ["A1:I1", "A2:E2", "F2:I2", "A4:E4", "F4:I4", "A15:G15", "A16:G16", "A17:G17", "A18:G18", "A19:G19", "A21:I21"].sort(),
    );
    const cell = (ref: string) => book.cells[ref];
    for (let r = 9; r <= 13; r += 1) {
      expect(cell(`I${r}`)).toMatchObject({ formula: `ROUND(F${r}*H${r},2)`, numFmt: "#,##0.00" });
      expect(cell(`H${r}`).numFmt).toBe("#,##0.00");
    }
    expect(cell("I15")).toMatchObject({ formula: "SUM(I9:I13)", cached: totals.subtotal });
    expect(cell("I19")).toMatchObject({ formula: "SUM(I15:I18)", cached: totals.grandTotal, fill: "FF173A3A" });
    expect([cell("I16").cached, cell("I17").cached, cell("I18").cached]).toEqual([totals.freight, totals.insurance, totals.otherCharges]);
    expect(cell("A1")).toMatchObject({ value: "报价单 / Quotation", fill: "FF173A3A", font: { name: "Microsoft YaHei", size: 18, bold: true, color: "FFFFFFFF" } });
    expect(cell("A8")).toMatchObject({ value: "序号 / No.", fill: "FF173A3A", font: { bold: true, color: "FFFFFFFF" } });
    expect(cell("D9")).toMatchObject({ value: "不锈钢保温杯 1 / Stainless Vacuum Bottle 1", font: { name: "Microsoft YaHei", color: "FF1B282C" } });
    expect(cell("E9").border).toEqual({ left: "thin", right: "thin", top: "thin", bottom: "thin" });
    expect(cell("E13").border.bottom).toBe("medium");
    expect(cell("A21").value).toBe(
      "贸易条款 / Trade Terms: FOB Ningbo Port\n付款方式 / Payment: 30% T/T deposit, 70% balance before shipment\n" +
        "包装 / Packaging: Standard export carton\n原产国 / Country of Origin: China\n" +
        "备注 / Notes: Shipping marks: HARBOR LANE / LONG BEACH / C/NO. 1-UP",
    );
    expect(book.rowHeights).toMatchObject({ "1": 46, "2": 28, "8": 25, "9": 42 });
    // The logo at the top left, then one picture per line in column B of its row.
    expect(book.pictures.map(({ col, row }) => [col, row])).toEqual([[0, 0], ...[8, 9, 10, 11, 12].map((row) => [1, row])]);
    expect(book.pictures.every((picture) => picture.colOff > 0 && picture.rowOff > 0)).toBe(true);
    expect(book.pictures.slice(1).every((picture) => picture.cx === picture.cy)).toBe(true);
  });

  it("lays out a 3-line packing list with totals at row 13, terms at 15 and the unit in the quantity format", () => {
    const book = books["packing-list-3"];
    const document = BOOK_CASES["packing-list-3"];
    const totals = computePackingTotals(document.items);
    expect(book).toMatchObject({ title: "Packing List", printArea: ["$A$1:$M$15"], fitToHeight: 1, footer: "PL-20250314-001 · Page &P / &N" });
    expect(book.merged).toEqual(["A1:M1", "A2:G2", "H2:M2", "A4:G4", "H4:M4", "A13:I13", "A15:M15"].sort());
    expect(book.cells.F9.numFmt).toBe('0 "PCS"');
    expect(book.cells.F10.numFmt).toBe('0 "BOX ""L"""');
    expect(book.cells.M9).toMatchObject({ formula: "E9*H9*I9*J9/1000000", cached: 0.12, numFmt: "0.000" });
    expect(book.cells.M13).toMatchObject({ cached: totals.cbm, numFmt: "0.000" });
    expect(book.cells.J13.value).toBe(`CTNS ${totals.packages}`);
    expect(book.cells.K13.value).toBe(`Net Weight ${totals.netWeightKg.toFixed(2)} kg`);
    expect(book.cells.A15.value).toMatch(/^Trade Terms: FOB Ningbo Port\nPayment: /);
    expect(book.pictures).toEqual([]);
  });

  it("writes the margin guard as formulas over the inputs, with the product row only when there is a product", () => {
    const book = books["margin-guard"];
    const result = computeMargin(BOOK_CASES["margin-guard"].margin);
    expect(book).toMatchObject({ title: "Margin Guard", printArea: ["$A$1:$C$26"], printTitleRows: "$7:$7", orientation: "portrait", fitToHeight: 1, freeze: "A9" });
    expect(book.margins).toEqual({ left: 0.45, right: 0.45, top: 0.55, bottom: 0.55, header: 0.2, footer: 0.2 });
    expect(book.merged).toEqual(["A1:C1", "A2:B2", "B4:C4"]);
    expect(book.cells.B4.value).toBe("不锈钢保温杯 1 / Stainless Vacuum Bottle 1\n500 ml, 304 stainless steel, powder coated\nSKU: TB-001");
    expect(book.cells.B8).toMatchObject({ value: 100, numFmt: "#,##0.00" });
    expect(book.cells.C18.value).toBe("CNY/USD");
    expect([23, 24, 25, 26].map((r) => book.cells[`B${r}`].cached)).toEqual([
      result.totalCostCny,
      result.recommendedPrice,
      result.breakEvenPrice,
      result.expectedProfitCny,
    ]);
    expect(book.cells.B24).toMatchObject({ fill: "FF173A3A", font: { color: "FF8CE0C4", bold: true } });
    expect(book.cells.C24.value).toBe("USD/PCS");
    expect(book.pictures.map(({ col, row }) => [col, row])).toEqual([[0, 0], [0, 3]]);

    const bare = books["margin-guard-bare"];
    expect(bare.merged).toEqual(["A1:C1", "A2:B2"]);
    expect(bare.cells.B4).toBeUndefined();
    expect(bare.cells.B23.formula).toBe("ROUND(SUM(B8:B14)-B15,2)");
  });

  it("keeps right-to-left text, emoji and a long word as they were typed", () => {
    const book = books["rtl-emoji"];
    expect(book.cells.F4.value).toBe("买方 / Buyer: شركة الخليج 🚢\nתל אביב ✈️");
    expect(String(book.cells.A17.value)).toContain("Y".repeat(300));
    // Four one-line terms and the notes over three lines of 108 characters.
    expect(book.rowHeights["17"]).toBe(7 * 15 + 12);
  });
});

describe("workbooks recalculated by LibreOffice", () => {
  it("computes the totals, the packing volumes and the margin results as cached, and follows a changed cost", () => {
    const [quotation, packing, margin, changed] = recalculated(artifactsDir(), [
      { file: bookFiles["quotation-5"] },
      { file: bookFiles["packing-list-3"] },
      { file: bookFiles["margin-guard"] },
      { file: bookFiles["margin-guard"], changes: ["B8=200"] },
    ]);
    const at = (grid: unknown[][], ref: string) => {
      const [, column, row] = /^([A-Z])(\d+)$/.exec(ref)!;
      return grid[Number(row) - 1][column.charCodeAt(0) - 65];
    };
    const cachedOf = (name: string, ref: string) => books[name].cells[ref].cached;
    for (const ref of ["I9", "I10", "I11", "I12", "I13", "I15", "I19"]) expect(at(quotation, ref), ref).toBe(cachedOf("quotation-5", ref));
    for (const ref of ["M9", "M10", "M11"]) expect(at(packing, ref), ref).toBe(cachedOf("packing-list-3", ref));
    for (const ref of ["B23", "B24", "B25", "B26"]) expect(at(margin, ref), ref).toBe(cachedOf("margin-guard", ref));

    const after = computeMargin({ ...BOOK_CASES["margin-guard"].margin, productCostCny: 200 });
    expect(["B23", "B24", "B25", "B26"].map((ref) => at(changed, ref))).toEqual([
      after.totalCostCny,
      after.recommendedPrice,
      after.breakEvenPrice,
      after.expectedProfitCny,
    ]);
  }, SLOW);
});
