import { beforeAll, describe, expect, it } from "vitest";

import { buildWorkbook, loadExcelJs } from "./excelWorkbook";
import { readSheetTable, type SheetLimits } from "./sheetTable";
import { testZip } from "./zipTesting";
import { checkWorkbookZip, WorkbookError } from "./zipGuard";

// ExcelJS is large; its first load is slow on a busy machine.
beforeAll(() => loadExcelJs(), 60_000);

const LIMITS: SheetLimits = { maxFileBytes: 1 << 20, maxUnpackedBytes: 1 << 20, maxEntries: 50, maxRows: 5 };

async function problemOf(run: Promise<unknown>): Promise<string> {
  try {
    await run;
    return "none";
  } catch (error) {
    return error instanceof WorkbookError ? error.problem : `other: ${String(error)}`;
  }
}

describe("reading the first sheet", () => {
  it("flattens formulas, rich text, links, errors and dates, and keeps blank rows for the caller", async () => {
    const bytes = await buildWorkbook((workbook) => {
      const sheet = workbook.addWorksheet("产品");
      sheet.addRow([" SKU ", "品名", "", "单价", "链接", "日期", "SKU"]);
      sheet.addRow([
        "A-1",
        { richText: [{ text: "折叠" }, { font: { bold: true }, text: "收纳箱" }] },
        "ignored",
        { formula: "2*3", result: 6 },
        { text: "店铺", hyperlink: "https://example.com/a" },
        new Date(Date.UTC(2026, 6, 9)),
        "second SKU column",
      ]);
      sheet.addRow([]);
      sheet.addRow(["B-2", { formula: "1/0", result: { error: "#DIV/0!" } }, null, { error: "#N/A" }, { text: "官网", hyperlink: "https://x.example" }]);
      workbook.addWorksheet("other").addRow(["品名"]);
    });
    const table = await readSheetTable(bytes, LIMITS);
    expect(table.headers).toEqual(["SKU", "品名", "单价", "链接", "日期"]);
    expect(table.rows.map((row) => Object.fromEntries(row))).toEqual([
      { SKU: "A-1", 品名: "折叠收纳箱", 单价: 6, 链接: "店铺", 日期: new Date(Date.UTC(2026, 6, 9)) },
      { SKU: "", 品名: "", 单价: "", 链接: "", 日期: "" },
      { SKU: "B-2", 品名: "", 单价: "", 链接: "官网", 日期: "" },
    ]);
  });

  it.each<{ name: string; fill: (sheet: import("exceljs").Worksheet) => void; rows: number }>([
    { name: "a header row only", fill: (sheet) => sheet.addRow(["SKU"]), rows: 0 },
    { name: "an empty sheet", fill: () => undefined, rows: 0 },
    { name: "five rows, the limit", fill: (sheet) => sheet.addRows([["SKU"], [1], [2], [3], [4], [5]]), rows: 5 },
  ])("$name", async ({ fill, rows }) => {
    const bytes = await buildWorkbook((workbook) => fill(workbook.addWorksheet("s")));
    expect((await readSheetTable(bytes, LIMITS)).rows).toHaveLength(rows);
  });

  it("six rows are refused as too large", async () => {
    const bytes = await buildWorkbook((workbook) =>
      workbook.addWorksheet("s").addRows([["SKU"], [1], [2], [3], [4], [5], [6]]),
    );
    expect(await problemOf(readSheetTable(bytes, LIMITS))).toBe("too-large");
  });

  it("a workbook without sheets has nothing to import", async () => {
    const bytes = await buildWorkbook(() => undefined);
    expect(await readSheetTable(bytes, LIMITS)).toEqual({ headers: [], rows: [] });
  });
});

describe("refused files", () => {
  const text = new TextEncoder().encode("<xml/>");
  const big = new Uint8Array(4 << 20);
  it.each<{ name: string; bytes: () => Promise<Uint8Array> | Uint8Array; problem: string }>([
    { name: "plain text", bytes: () => new TextEncoder().encode("SKU,品名\nA,B"), problem: "not-workbook" },
    { name: "an empty file", bytes: () => new Uint8Array(0), problem: "not-workbook" },
    {
      name: "an OLE compound file (password-protected workbook or .xls)",
      bytes: () => new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0, 0, 0]),
      problem: "encrypted",
    },
    { name: "a zip with an encrypted entry", bytes: () => testZip([{ name: "a.xml", data: text, flags: 1 }]), problem: "encrypted" },
    { name: "a zip bomb declaring its size", bytes: () => testZip([{ name: "a.xml", data: big }]), problem: "too-large" },
    {
      name: "a zip bomb declaring less than it holds",
      bytes: () => testZip([{ name: "a.xml", data: big, declaredSize: 100 }]),
      problem: "damaged",
    },
    { name: "a zip that is not a workbook", bytes: () => testZip([{ name: "a.xml", data: text }]), problem: "not-workbook" },
    {
      name: "a workbook cut in half",
      bytes: async () => {
        const whole = await buildWorkbook((workbook) => workbook.addWorksheet("s").addRow(["SKU"]));
        return whole.subarray(0, whole.byteLength >> 1);
      },
      problem: "damaged",
    },
  ])("$name: $problem", async ({ bytes, problem }) => {
    expect(await problemOf(readSheetTable(await bytes(), LIMITS))).toBe(problem);
  });

  it("a file over the size limit is refused before it is read", async () => {
    const bytes = testZip([{ name: "a.xml", data: text }]);
    expect(await problemOf(checkWorkbookZip(bytes, { ...LIMITS, maxFileBytes: 10 }))).toBe("too-large");
  });
});
