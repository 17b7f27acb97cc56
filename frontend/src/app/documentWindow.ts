// Whether this window is a document window, and for which tool and record.
import { launchContextFromSearch } from "../foundation/bridge/launchContext";
import type { LaunchContext } from "../foundation/bridge/types";

export const DOCUMENT_TOOL_TITLES = Object.freeze({
  quotation: "报价单 Quotation",
  "proforma-invoice": "形式发票 Proforma Invoice",
  "sales-contract": "销售合同 Sales Contract",
  "commercial-invoice": "商业发票 Commercial Invoice",
  "packing-list": "装箱单 Packing List",
  "margin-guard": "防亏报价助手 Margin Guard",
} as const);

export type DocumentWindowTool = keyof typeof DOCUMENT_TOOL_TITLES;

export interface DocumentWindowParams {
  toolId: DocumentWindowTool;
  recordId: string;
  sourceRecordId: string;
  relationType: "" | "duplicate" | "conversion";
}

export function isDocumentToolId(id: string | undefined): id is DocumentWindowTool {
  return id !== undefined && Object.hasOwn(DOCUMENT_TOOL_TITLES, id);
}

// Null unless the context names a document window for a known tool.
export function documentWindowFromContext(
  context: LaunchContext | null | undefined,
): DocumentWindowParams | null {
  if (!context || context.mode !== "document" || !isDocumentToolId(context.toolId)) return null;
  const relation = context.relationType;
  return {
    toolId: context.toolId,
    recordId: context.recordId ?? "",
    sourceRecordId: context.sourceRecordId ?? "",
    relationType: relation === "duplicate" || relation === "conversion" ? relation : "",
  };
}

export function documentWindowFromSearch(search: string): DocumentWindowParams | null {
  return documentWindowFromContext(launchContextFromSearch(search));
}
