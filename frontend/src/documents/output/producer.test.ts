import { describe, expect, it } from "vitest";

import { exportDocumentFile } from "../export/exporters";
import { registerDocumentOutputs } from "./producer";
import { sampleDocument } from "./testing/samples";

describe("the file producers behind the export flow", () => {
  it("names the workbook by the number and the English title and gives its type", { timeout: 60_000 }, async () => {
    registerDocumentOutputs();
    const file = await exportDocumentFile(sampleDocument("proforma-invoice", 1, { documentNumber: "PI-7" }), "excel");
    expect(file.fileName).toBe("PI-7-Proforma-Invoice.xlsx");
    expect(file.mime).toBe("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    expect(Array.from(file.bytes.subarray(0, 2))).toEqual([0x50, 0x4b]);
  });
});
