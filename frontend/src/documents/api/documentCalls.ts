// The document store's operations and the document windows. Without the host's windows
// (browser and serve mode) a document window is a popup on this page's address, and a stored
// record is read through getDocument, so a served page finds it in the host's store.
import {
  AI_DESKTOP_ONLY,
  callHost,
  desktopOnly,
  type BrowserAnswers,
} from "../../foundation/bridge";
import {
  derivativePopup,
  openPopup,
  recordPopup,
  toolPopup,
} from "../../foundation/bridge/popups";
import { getStoredDocument, listStoredDocuments, saveStoredDocument } from "./browserStore";
import type { DocumentRecord, RecognitionResult } from "./types";

export const documentBrowserAnswers: BrowserAnswers = {
  OpenDocumentTool: (toolId: string) => {
    openPopup(toolPopup(window.location.href, toolId));
  },
  ListDocuments: listStoredDocuments,
  GetDocument: (id: string, version: number) => getStoredDocument(id, version),
  SaveDocument: (record: DocumentRecord) => saveStoredDocument(record),
  OpenDocumentRecord: async (id: string) => {
    const record = await getDocument(id, 0);
    openPopup(recordPopup(window.location.href, record.toolId, id));
  },
  OpenDocumentDerivative: (sourceId: string, toolId: string, relation: string) => {
    openPopup(derivativePopup(window.location.href, sourceId, toolId, relation));
  },
  RecognizeDocument: desktopOnly(AI_DESKTOP_ONLY),
};

export function openDocumentTool(toolId: string): Promise<void> {
  return callHost("OpenDocumentTool", [toolId]);
}

export function listDocuments(): Promise<DocumentRecord[]> {
  return callHost("ListDocuments");
}

export function getDocument(id: string, version = 0): Promise<DocumentRecord> {
  return callHost("GetDocument", [id, version]);
}

export function saveDocument(record: DocumentRecord): Promise<DocumentRecord> {
  return callHost("SaveDocument", [record]);
}

export function openDocumentRecord(id: string): Promise<void> {
  return callHost("OpenDocumentRecord", [id]);
}

export function openDocumentDerivative(
  sourceId: string,
  toolId: string,
  relation: string,
): Promise<void> {
  return callHost("OpenDocumentDerivative", [sourceId, toolId, relation]);
}

export function recognizeDocument(toolId: string, text: string): Promise<RecognitionResult> {
  return callHost("RecognizeDocument", [toolId, text.trim()]);
}
