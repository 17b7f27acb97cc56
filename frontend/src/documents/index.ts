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
