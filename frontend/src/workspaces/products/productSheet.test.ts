import { beforeAll, describe, expect, it } from "vitest";

import { buildWorkbook, loadExcelJs } from "../../foundation/export/excelWorkbook";
import { WorkbookError } from "../../foundation/export/zipGuard";
import { demoProducts } from "../../products";
import { importStatus, productsFromSheet, sheetErrorMessage } from "./productSheet";

beforeAll(() => loadExcelJs(), 60_000);

describe("a product sheet", () => {
  it("20,000 rows are read whole, blank ones dropped and an existing SKU matched", async () => {
    const bytes = await buildWorkbook((workbook) => {
      const sheet = workbook.addWorksheet("产品");
      sheet.addRow(["SKU", "Product Name", "MOQ"]);
      sheet.addRow(["vb-610", "Vacuum Bag Set II", 800]);
      for (let i = 2; i <= 20_000; i++) sheet.addRow(i === 3 ? [] : [`R-${i}`, `Row ${i}`, i]);
    });
    const started = performance.now();
    const products = await productsFromSheet(bytes, demoProducts(), new Date(Date.UTC(2026, 7, 1)));
    console.log(`20,000 rows read in ${(performance.now() - started).toFixed(0)} ms`);
    expect(products).toHaveLength(19_999);
    expect(products[0]).toMatchObject({ id: "demo-vacuum-bag", name: "Vacuum Bag Set II", moq: 800 });
    expect(products[1]).toMatchObject({ id: `import-${Date.UTC(2026, 7, 1)}-2`, name: "Row 2" });
    expect(products.at(-1)).toMatchObject({ sku: "R-20000", moq: 20_000 });
  }, 60_000);

  it("rows under headers the import does not know are refused; a header row alone imports nothing", async () => {
    const unknown = await buildWorkbook((workbook) => workbook.addWorksheet("s").addRows([["型号", "名字"], ["A", "B"]]));
    const error = await productsFromSheet(unknown, [], new Date()).catch((e: unknown) => e);
    expect(sheetErrorMessage(error)).toBe("表格读取失败，请检查首行字段名");
    const headerOnly = await buildWorkbook((workbook) => workbook.addWorksheet("s").addRow(["型号"]));
    expect(await productsFromSheet(headerOnly, [], new Date())).toEqual([]);
  });

  it.each<{ problem: WorkbookError["problem"] | "other"; text: RegExp }>([
    { problem: "not-workbook", text: /^表格读取失败：这不是 \.xlsx 工作簿/ },
    { problem: "encrypted", text: /^表格读取失败：工作簿设有密码/ },
    { problem: "too-large", text: /^表格读取失败：表格过大（最多 20,000 行/ },
    { problem: "damaged", text: /^表格读取失败，请检查首行字段名$/ },
    { problem: "other", text: /^表格读取失败，请检查首行字段名$/ },
  ])("$problem is told as $text", ({ problem, text }) => {
    const error = problem === "other" ? new Error("x") : new WorkbookError(problem, "x");
    expect(sheetErrorMessage(error)).toMatch(text);
  });

  it.each([
    [3, 0, "已导入 3 个产品"],
    [3, 2, "已导入 3 个产品，2 个失败"],
    [0, 1, "已导入 0 个产品，1 个失败"],
  ])("%i saved, %i failed: %s", (saved, failed, text) => {
    expect(importStatus(saved, failed)).toBe(text);
  });
});
