// What a document should have before it leaves as a file. The warnings only advise: the user
// may export anyway.
import type { DocumentPayload, Item } from "../model/payload";

const blank = (text: string) => text.trim() === "";
const notPositive = (x: number) => !(x > 0);

function marginWarnings(payload: DocumentPayload): string[] {
  const warnings: string[] = [];
  if (notPositive(payload.margin.productCostCny)) warnings.push("请填写产品采购成本");
  if (notPositive(payload.margin.exchangeRate)) warnings.push("结算汇率必须大于 0");
  return warnings;
}

function lineWarnings(toolId: DocumentPayload["toolId"], item: Item, n: number): string[] {
  const warnings: string[] = [];
  if (blank(item.nameZh || item.nameEn)) warnings.push(`请填写第 ${n} 行产品名称`);
  if (notPositive(item.quantity)) warnings.push(`第 ${n} 行数量必须大于 0`);
  if (toolId === "packing-list") {
    if (notPositive(item.packages)) warnings.push(`第 ${n} 行箱数必须大于 0`);
    if ([item.lengthCm, item.widthCm, item.heightCm].some(notPositive)) {
      warnings.push(`请填写第 ${n} 行完整装箱尺寸`);
    }
    return warnings;
  }
  if (notPositive(item.unitPrice)) warnings.push(`第 ${n} 行单价必须大于 0`);
  if (toolId === "commercial-invoice" && blank(item.hsCode)) warnings.push(`请填写第 ${n} 行 HS Code`);
  return warnings;
}

export function exportWarnings(payload: DocumentPayload): string[] {
  const warnings: string[] = [];
  if (blank(payload.documentNumber)) warnings.push("请填写单据编号");
  if (payload.toolId === "margin-guard") return [...warnings, ...marginWarnings(payload)];
  if (blank(payload.seller.company)) warnings.push("请填写卖方公司名称");
  if (blank(payload.buyer.company)) warnings.push("请填写买方公司名称");
  payload.items.forEach((item, index) => warnings.push(...lineWarnings(payload.toolId, item, index + 1)));
  if (payload.toolId !== "packing-list" && blank(payload.namedPlace)) warnings.push("请填写贸易术语指定地点");
  if (payload.toolId === "sales-contract" && blank(payload.contractClauses)) warnings.push("请填写合同条款");
  return warnings;
}
