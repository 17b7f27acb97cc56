import { describe, expect, it } from "vitest";

import { buildWorkbook, readWorkbook } from "../../foundation/export/excelWorkbook";
import {
  CONTACT_COLUMNS,
  CONTACT_SHEET,
  customerExportName,
  fillCustomerWorkbook,
  SUMMARY_COLUMNS,
  SUMMARY_SHEET,
} from "./customerWorkbook";
import { customerWith } from "../testing/customer";

const now = new Date("2026-07-28T23:30:00.000Z");
const customers = [
  customerWith("atlas", {
    company: "Atlas Home GmbH",
    dealProbability: 72,
    estimatedPurchaseAmount: 8600,
    currency: "USD",
    repurchaseProbability: 64,
    orderCount: 2,
    cumulativeRevenue: 38600,
    phone: "+49 40 5550 1820",
    updatedAt: "2026-07-28T02:00:00.123456Z",
  }),
  customerWith("blank"),
  customerWith("noor", { company: "🌟 شركة النور", notes: "=SUM(A1:A2)" }),
];

async function exported() {
  const bytes = await buildWorkbook((workbook) => fillCustomerWorkbook(workbook, customers, now));
  return readWorkbook(bytes);
}

describe("the customer workbook", () => {
  it("has the two sheets with their headers, widths and one row per customer", async () => {
    const workbook = await exported();
    expect(workbook.creator).toBe("塔文盒子");
    expect(workbook.worksheets.map((sheet) => sheet.name)).toEqual([SUMMARY_SHEET, CONTACT_SHEET]);
    for (const [name, columns] of [
      [SUMMARY_SHEET, SUMMARY_COLUMNS],
      [CONTACT_SHEET, CONTACT_COLUMNS],
    ] as const) {
      const sheet = workbook.getWorksheet(name)!;
      expect(sheet.getRow(1).values).toEqual([undefined, ...columns.map((c) => c.header)]);
      expect(sheet.columns.map((c) => c.width)).toEqual(columns.map((c) => c.width));
      expect(sheet.rowCount).toBe(1 + customers.length);
      expect(sheet.getCell("A3").value).toBe("blank");
    }
  });

  it("writes unknown figures as empty cells and keeps the formats", async () => {
    const sheet = (await exported()).getWorksheet(SUMMARY_SHEET)!;
    expect(sheet.getCell("G2").value).toBe(72);
    expect(sheet.getCell("G2").numFmt).toBe('0"%"');
    expect(sheet.getCell("G3").value).toBeNull();
    expect(sheet.getCell("H2").value).toBe(8600);
    expect(sheet.getCell("H2").numFmt).toBe("#,##0.00");
    expect(sheet.getCell("H3").value).toBeNull();
    expect(sheet.getCell("N3").value).toBeNull();
    expect(sheet.getCell("L3").value).toBe(0);
    expect(sheet.getCell("S2").value).toBe("2026-07-28T02:00:00.123456Z");
  });

  it("freezes, filters and styles the header row of both sheets", async () => {
    const workbook = await exported();
    for (const sheet of workbook.worksheets) {
      expect(sheet.views[0]).toMatchObject({ state: "frozen", ySplit: 1 });
      expect(sheet.autoFilter).toBeTruthy();
      const header = sheet.getRow(1);
      expect(header.height).toBe(24);
      const first = header.getCell(1);
      expect(first.font).toMatchObject({ bold: true, color: { argb: "FFFFFFFF" } });
      expect(first.fill).toMatchObject({ type: "pattern", pattern: "solid", fgColor: { argb: "FF173A3A" } });
      expect(first.alignment).toMatchObject({ vertical: "middle" });
    }
  });

  it("keeps text that looks like a formula as text", async () => {
    const sheet = (await exported()).getWorksheet(CONTACT_SHEET)!;
    expect(sheet.getCell("M4").value).toBe("=SUM(A1:A2)");
    expect(sheet.getCell("B4").value).toBe("🌟 شركة النور");
  });

  it("names the file by the UTC date", () => {
    expect(customerExportName(now)).toBe("客户记录-2026-07-28.xlsx");
  });
});
