// The trade-document model shared by the editor, the history, the preview and the exports.
export * from "./model/tools";
export * from "./model/options";
export * from "./model/payload";
export * from "./model/itemIds";
export * from "./model/parse";
export * from "./model/derive";
export * from "./model/record";
export * from "./model/labels";
export * from "./model/captureBuyer";
export * from "./calc/numbers";
export * from "./calc/totals";
export * from "./calc/packing";
export * from "./calc/margin";
export { matchKey, phoneKey } from "../customers";
export * from "./export/exporter";
export { exportDocumentFile, registerDocumentExporter, EXPORT_UNAVAILABLE } from "./export/exporters";
export * from "./model/productSearch";
export type { DocumentRecord, RecognitionResult, RelationType } from "./api/types";
export {
  documentBrowserAnswers,
  getDocument,
  listDocuments,
  openDocumentDerivative,
  openDocumentRecord,
  openDocumentTool,
  recognizeDocument,
  saveDocument,
} from "./api/documentCalls";
// What the application mounts and installs: the editor of a document window, the tools page
// of the main window and the file producers of the exports.
export { DocumentEditor } from "./editor/components/DocumentEditor";
export { DocumentToolsPage } from "./tools-page";
export { registerDocumentOutputs } from "./output/producer";
