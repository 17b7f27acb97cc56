import { describe, expect, it } from "vitest";

import { defaultItem, newDocumentPayload, type DocumentPayload, type Item } from "../model/payload";
import type { DocumentToolId } from "../model/tools";
import { exportWarnings } from "./exportChecks";

const party = (company: string) => ({ company, address: "", contact: "", email: "", phone: "" });

// A document with nothing to warn about, then changed by the case.
function complete(tool: DocumentToolId, changes: Partial<DocumentPayload> = {}, line: Partial<Item> = {}) {
  const payload = newDocumentPayload(tool, "2025-03-14");
  return {
    ...payload,
    seller: party("Seller"),
    buyer: party("Buyer"),
    namedPlace: "Ningbo",
    contractClauses: "Clauses",
    items: [{ ...defaultItem(), nameEn: "Cup", unitPrice: 2, hsCode: "6912", lengthCm: 1, widthCm: 1, heightCm: 1, ...line }],
    ...changes,
  };
}

describe("exportWarnings", () => {
  it.each<[string, DocumentPayload, string[]]>([
    ["a complete quotation", complete("quotation"), []],
    ["a complete packing list without price or place", complete("packing-list", { namedPlace: "" }, { unitPrice: 0 }), []],
    [
      "an empty quotation, in order",
      { ...newDocumentPayload("quotation"), documentNumber: " " },
      ["请填写单据编号", "请填写卖方公司名称", "请填写买方公司名称", "请填写第 1 行产品名称", "第 1 行单价必须大于 0", "请填写贸易术语指定地点"],
    ],
    ["a packing line of no cartons", complete("packing-list", {}, { packages: 0 }), ["第 1 行箱数必须大于 0"]],
    ["a packing line without height", complete("packing-list", {}, { heightCm: 0 }), ["请填写第 1 行完整装箱尺寸"]],
    ["a commercial invoice line without HS code", complete("commercial-invoice", {}, { hsCode: " " }), ["请填写第 1 行 HS Code"]],
    ["a sales contract without clauses", complete("sales-contract", { contractClauses: "\n" }), ["请填写合同条款"]],
    ["a line of quantity 0", complete("proforma-invoice", {}, { quantity: 0 }), ["第 1 行数量必须大于 0"]],
    ["the second line counts as 2", complete("quotation", { items: [complete("quotation").items[0], { ...defaultItem("item-2"), nameZh: "杯", unitPrice: 1, quantity: -1 }] }), ["第 2 行数量必须大于 0"]],
    [
      "the margin guard checks only number, cost and rate",
      { ...newDocumentPayload("margin-guard"), documentNumber: "", margin: { ...newDocumentPayload("margin-guard").margin, exchangeRate: 0 } },
      ["请填写单据编号", "请填写产品采购成本", "结算汇率必须大于 0"],
    ],
  ])("%s", (_name, payload, warnings) => {
    expect(exportWarnings(payload)).toEqual(warnings);
  });
});
