// What one row of the document history shows and offers.
import { conversionTargets, isDocumentToolId, toolDefinition, type DocumentToolId } from "../model/tools";
import type { DocumentRecord } from "../api/types";

export const UNNUMBERED = "未编号单据";

export interface ConversionChoice {
  toolId: DocumentToolId;
  label: string;
}

export interface HistoryRowLabels {
  // Names the row in the labels of its buttons: the number, or the tool's title.
  key: string;
  number: string;
  customer: string;
  status: string;
  version: string;
  conversions: ConversionChoice[];
}

// A stored tool id the interface does not know is shown as it stands.
export function toolTitleZh(toolId: string): string {
  return isDocumentToolId(toolId) ? toolDefinition(toolId).titleZh : toolId;
}

export function historyRowLabels(record: DocumentRecord): HistoryRowLabels {
  const title = toolTitleZh(record.toolId);
  const number = record.documentNumber.trim();
  const customer = record.customerName.trim();
  return {
    key: number || title,
    number: number || UNNUMBERED,
    customer: customer || title,
    status: record.status,
    version: `V${record.version}`,
    conversions: conversionTargets(record.toolId).map((toolId) => ({
      toolId,
      label: toolDefinition(toolId).titleZh,
    })),
  };
}
