import { describe, expect, it } from "vitest";

import type { DocumentToolId } from "../model/tools";
import { exportFileName, type ExportKind } from "./fileName";

describe("exportFileName", () => {
  it.each<[DocumentToolId, string, ExportKind, string]>([
    ["sales-contract", "SC-20250101-001", "pdf", "SC-20250101-001-Sales-Contract.pdf"],
    ["proforma-invoice", "PI-1", "xlsx", "PI-1-Proforma-Invoice.xlsx"],
    ["margin-guard", "SAFE-20250101-001", "xlsx", "SAFE-20250101-001-Margin-Guard.xlsx"],
    ["quotation", " QT 7 ", "pdf", " QT 7 -Quotation.pdf"],
  ])("%s numbered %j as %s", (toolId, documentNumber, kind, name) => {
    expect(exportFileName({ toolId, documentNumber }, kind)).toBe(name);
  });
});
