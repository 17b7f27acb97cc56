// The document records as they cross the bridge, unchanged.

export type RelationType = "duplicate" | "conversion";

export interface DocumentRecord {
  id: string;
  version: number;
  toolId: string;
  documentNumber: string;
  customerId: string;
  customerName: string;
  currency: string;
  amount: number;
  status: string;
  sourceDocumentId?: string;
  relationType?: string;
  payload: string;
  createdAt: string;
  updatedAt: string;
}

export interface RecognitionResult {
  fields: Record<string, unknown>;
  warnings: string[];
}
