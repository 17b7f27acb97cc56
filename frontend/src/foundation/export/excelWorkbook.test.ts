import { describe, expect, it } from "vitest";

import { buildWorkbook, loadExcelJs, readWorkbook } from "./excelWorkbook";

describe("the workbook wrapper", () => {
  it("loads ExcelJS once", async () => {
    expect(loadExcelJs()).toBe(loadExcelJs());
    await loadExcelJs();
  });

  it("writes .xlsx bytes that read back", async () => {
    const bytes = await buildWorkbook((workbook) => {
      workbook.addWorksheet("表").getCell("A1").value = "你好";
    });
    expect(Array.from(bytes.subarray(0, 2))).toEqual([0x50, 0x4b]); // a zip file
    const workbook = await readWorkbook(bytes);
    expect(workbook.getWorksheet("表")!.getCell("A1").value).toBe("你好");
  });
});
