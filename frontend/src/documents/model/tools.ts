// The six document tools as the interface shows them, and the conversions the menus offer.
// The host keeps the same ids and conversion table and judges every derivation again.

export const DOCUMENT_TOOL_IDS = [
  "quotation",
  "proforma-invoice",
  "sales-contract",
  "commercial-invoice",
  "packing-list",
  "margin-guard",
] as const;

export type DocumentToolId = (typeof DOCUMENT_TOOL_IDS)[number];

export type DocumentSection = "basic" | "parties" | "items" | "costs" | "trade" | "terms";

export type RelationType = "duplicate" | "conversion";

export interface DocumentToolDefinition {
  id: DocumentToolId;
  code: string;
  titleZh: string;
  titleEn: string;
  numberPrefix: string;
  descriptionZh: string;
  descriptionEn: string;
  sections: readonly DocumentSection[];
}

const DOCUMENT_SECTIONS: readonly DocumentSection[] = ["basic", "parties", "items", "trade", "terms"];

export const DOCUMENT_TOOLS: readonly DocumentToolDefinition[] = Object.freeze([
  {
    id: "quotation",
    code: "QT",
    titleZh: "报价单",
    titleEn: "Quotation",
    numberPrefix: "QT",
    descriptionZh: "用于初期报价和价格条件确认",
    descriptionEn: "Initial offer and commercial terms",
    sections: DOCUMENT_SECTIONS,
  },
  {
    id: "proforma-invoice",
    code: "PI",
    titleZh: "形式发票",
    titleEn: "Proforma Invoice",
    numberPrefix: "PI",
    descriptionZh: "用于订单确认、付款和进口许可",
    descriptionEn: "Order confirmation and payment request",
    sections: DOCUMENT_SECTIONS,
  },
  {
    id: "sales-contract",
    code: "SC",
    titleZh: "销售合同",
    titleEn: "Sales Contract",
    numberPrefix: "SC",
    descriptionZh: "用于约定完整交易与履约责任",
    descriptionEn: "Complete sale and performance agreement",
    sections: DOCUMENT_SECTIONS,
  },
  {
    id: "commercial-invoice",
    code: "CI",
    titleZh: "商业发票",
    titleEn: "Commercial Invoice",
    numberPrefix: "CI",
    descriptionZh: "用于正式出口、清关和收款",
    descriptionEn: "Customs clearance and payment document",
    sections: DOCUMENT_SECTIONS,
  },
  {
    id: "packing-list",
    code: "PL",
    titleZh: "装箱单",
    titleEn: "Packing List",
    numberPrefix: "PL",
    descriptionZh: "记录逐箱数量、尺寸、重量和体积",
    descriptionEn: "Package-level quantity, weight and volume",
    sections: DOCUMENT_SECTIONS,
  },
  {
    id: "margin-guard",
    code: "SAFE",
    titleZh: "防亏报价助手",
    titleEn: "Margin Guard",
    numberPrefix: "SAFE",
    descriptionZh: "汇总完整成本并计算保本及建议报价",
    descriptionEn: "Break-even and target-margin pricing",
    sections: ["basic", "parties", "items", "costs", "trade"],
  },
]);

// Targets in the order the menus offer them.
const CONVERSIONS: Readonly<Record<DocumentToolId, readonly DocumentToolId[]>> = Object.freeze({
  quotation: ["proforma-invoice", "sales-contract"],
  "proforma-invoice": ["commercial-invoice", "packing-list"],
  "sales-contract": ["commercial-invoice", "packing-list"],
  "commercial-invoice": ["packing-list"],
  "packing-list": [],
  "margin-guard": [],
});

export function isDocumentToolId(id: unknown): id is DocumentToolId {
  return typeof id === "string" && (DOCUMENT_TOOL_IDS as readonly string[]).includes(id);
}

// Stored documents are made by every tool but the margin guard.
export function producesRecords(toolId: DocumentToolId): boolean {
  return toolId !== "margin-guard";
}

export function toolDefinition(toolId: DocumentToolId): DocumentToolDefinition {
  return DOCUMENT_TOOLS.find((tool) => tool.id === toolId)!;
}

// The tools a document of `toolId` may be converted into; none for unknown ids.
export function conversionTargets(toolId: string): readonly DocumentToolId[] {
  return isDocumentToolId(toolId) ? CONVERSIONS[toolId] : [];
}
