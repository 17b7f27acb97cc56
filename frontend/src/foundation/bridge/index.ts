// The only way from the interface to the host: one function per bound operation. Each looks
// its operation up when called; without it (browser mode) a local fallback answers, or the
// call fails with a fixed message when only the host can do the work. Host rejections pass
// through unchanged.
import { createCustomerFallback } from "./customersFallback";
import type { CustomerModel } from "./customersFallback";
import { getStoredDocument, listStoredDocuments, saveStoredDocument } from "./documentsFallback";
import { downloadFile } from "./exportDownload";
import { hostOperation } from "./hostObject";
import { launchContextFromSearch } from "./launchContext";
import {
  bindStoredOrder,
  listStoredOrders,
  listStoredOrdersByCustomer,
  saveStoredOrder,
  unbindStoredOrder,
} from "./ordersFallback";
import { derivativePopup, openPopup, recordPopup, toolPopup } from "./popups";
import { createProductFallback } from "./productsFallback";
import { sharedRead } from "./sharedRead";
import type {
  CustomerRecognitionResult,
  CustomerRecord,
  DesktopIntegration,
  DocumentRecord,
  ExchangeRateSnapshot,
  LaunchContext,
  OrderRecord,
  ProductAsset,
  ProductRecord,
  RecognitionResult,
  UpdateCheckResult,
  UpdateReadyResult,
  WindowMode,
} from "./types";

export { defaultBrand, getBrandConfig } from "./brand";
export { isDesktop } from "./hostObject";
export { currentWindowModeArguments, windowModeArguments } from "./windowMode";
export type * from "./types";

export const BROWSER_APP_VERSION = "0.3.0";
export const UPDATES_DESKTOP_ONLY = "自动更新仅在桌面程序中可用";
export const AI_DESKTOP_ONLY = "AI 识别仅在桌面程序中可用";
export const COPY_ASSETS_DESKTOP_ONLY = "复制素材文件仅在桌面程序中可用";
export const OPEN_FOLDER_DESKTOP_ONLY = "打开素材文件夹仅在桌面程序中可用";
export const EXCHANGE_RATES_UNAVAILABLE = "Exchange rate service is unavailable";

// The record models belong to the features; the application hands them over before the
// first call (see configureRecordModels).
export interface RecordModels {
  customers: CustomerModel;
  demoProducts: () => ProductRecord[];
}

let models: RecordModels | undefined;
let customers: ReturnType<typeof createCustomerFallback> | undefined;
let products: ReturnType<typeof createProductFallback> | undefined;

export function configureRecordModels(next: RecordModels): void {
  models = next;
  customers = createCustomerFallback(next.customers);
  products = createProductFallback(next.demoProducts);
}

function configured<T>(value: T | undefined): T {
  if (value === undefined) {
    throw new Error("record models are not configured");
  }
  return value;
}

const customerBook = () => configured(customers);
const productLibrary = () => configured(products);
const normalizeCustomer = (record: CustomerRecord) =>
  configured(models).customers.normalizeCustomer(record);

// Calls the host operation when present, otherwise the fallback.
async function viaHost<T>(
  name: string,
  args: unknown[],
  fallback: () => T | Promise<T>,
): Promise<T> {
  const operation = hostOperation(name);
  if (operation) {
    return (await operation(...args)) as T;
  }
  return fallback();
}

function desktopOnly(message: string): () => never {
  return () => {
    throw new Error(message);
  };
}

const nothing = () => undefined;

export function getAppVersion(): Promise<string> {
  return viaHost("GetAppVersion", [], () => BROWSER_APP_VERSION);
}

export function getLaunchContext(): Promise<LaunchContext> {
  return viaHost("GetLaunchContext", [], () => launchContextFromSearch(window.location.search));
}

export function checkForUpdates(): Promise<UpdateCheckResult> {
  return viaHost("CheckForUpdates", [], async () => {
    const version = await getAppVersion();
    return {
      currentVersion: version,
      latestVersion: version,
      available: false,
      mandatory: false,
      publishedAt: "",
      downloadSize: 0,
      releaseNotes: [],
    };
  });
}

export function downloadUpdate(): Promise<UpdateReadyResult> {
  return viaHost("DownloadUpdate", [], desktopOnly(UPDATES_DESKTOP_ONLY));
}

export function applyUpdate(): Promise<void> {
  return viaHost("ApplyUpdate", [], desktopOnly(UPDATES_DESKTOP_ONLY));
}

export function markUpdateHealthy(): Promise<void> {
  return viaHost("MarkUpdateHealthy", [], nothing);
}

// The screen figures come from currentWindowModeArguments().
export function setWindowMode(
  mode: WindowMode,
  availLeft: number,
  availTop: number,
  availWidth: number,
  availHeight: number,
  devicePixelRatio: number,
): Promise<void> {
  const args = [mode, availLeft, availTop, availWidth, availHeight, devicePixelRatio];
  return viaHost("SetWindowMode", args, nothing);
}

// Without a host the program's own platform is unknown: the Windows texts stay.
export function getDesktopIntegration(): Promise<DesktopIntegration> {
  return viaHost("GetDesktopIntegration", [], () => ({
    platform: "windows",
    launchAtStartup: false,
  }));
}

export function setLaunchAtStartup(enabled: boolean): Promise<void> {
  return viaHost("SetLaunchAtStartup", [enabled], nothing);
}

export function setAlwaysOnTop(enabled: boolean): Promise<void> {
  return viaHost("SetAlwaysOnTop", [enabled], nothing);
}

export function beginWindowDrag(screenX: number, screenY: number): Promise<void> {
  return viaHost("BeginWindowDrag", [Math.round(screenX), Math.round(screenY)], nothing);
}

export function moveWindowDrag(screenX: number, screenY: number): Promise<void> {
  return viaHost("MoveWindowDrag", [Math.round(screenX), Math.round(screenY)], nothing);
}

export function endWindowDrag(): Promise<void> {
  return viaHost("EndWindowDrag", [], nothing);
}

export function quit(): Promise<void> {
  return viaHost("Quit", [], nothing);
}

export function getExchangeRates(): Promise<ExchangeRateSnapshot> {
  return viaHost("GetExchangeRates", [], desktopOnly(EXCHANGE_RATES_UNAVAILABLE));
}

export function openDocumentTool(toolId: string): Promise<void> {
  return viaHost("OpenDocumentTool", [toolId], () => {
    openPopup(toolPopup(window.location.href, toolId));
  });
}

export function listDocuments(): Promise<DocumentRecord[]> {
  return viaHost("ListDocuments", [], listStoredDocuments);
}

export function getDocument(id: string, version = 0): Promise<DocumentRecord> {
  return viaHost("GetDocument", [id, version], () => getStoredDocument(id, version));
}

export function saveDocument(record: DocumentRecord): Promise<DocumentRecord> {
  return viaHost("SaveDocument", [record], () => saveStoredDocument(record));
}

// Without the host's window opening (browser and serve mode) the record is read through
// getDocument, so a served page finds it in the host's store rather than in page storage.
export function openDocumentRecord(id: string): Promise<void> {
  return viaHost("OpenDocumentRecord", [id], async () => {
    const record = await getDocument(id, 0);
    openPopup(recordPopup(window.location.href, record.toolId, id));
  });
}

export function openDocumentDerivative(
  sourceId: string,
  toolId: string,
  relation: string,
): Promise<void> {
  return viaHost("OpenDocumentDerivative", [sourceId, toolId, relation], () => {
    openPopup(derivativePopup(window.location.href, sourceId, toolId, relation));
  });
}

export function listOrders(): Promise<OrderRecord[]> {
  return viaHost("ListOrders", [], listStoredOrders);
}

export function listOrdersByCustomer(customerId: string): Promise<OrderRecord[]> {
  return viaHost("ListOrdersByCustomer", [customerId], () =>
    listStoredOrdersByCustomer(customerId),
  );
}

export function saveOrder(order: OrderRecord): Promise<OrderRecord> {
  return viaHost("SaveOrder", [order], () => saveStoredOrder(order));
}

export function bindOrderCustomer(orderId: string, customerId: string): Promise<OrderRecord> {
  return viaHost("BindOrderCustomer", [orderId, customerId], async () =>
    bindStoredOrder(orderId, customerId, await listCustomers()),
  );
}

export function unbindOrderCustomer(orderId: string): Promise<OrderRecord> {
  return viaHost("UnbindOrderCustomer", [orderId], () => unbindStoredOrder(orderId));
}

export function recognizeDocument(toolId: string, text: string): Promise<RecognitionResult> {
  return viaHost("RecognizeDocument", [toolId, text.trim()], desktopOnly(AI_DESKTOP_ONLY));
}

// The home page and the customer book both read the whole book when they open.
const customerList = sharedRead(() =>
  viaHost<CustomerRecord[]>("ListCustomers", [], () => customerBook().list()),
);

export async function listCustomers(): Promise<CustomerRecord[]> {
  const records = await customerList.read();
  return records.map(normalizeCustomer);
}

// Every change of the book goes through here, so that no later read joins an earlier one.
function changeCustomers<T>(
  name: string,
  args: unknown[],
  fallback: () => T | Promise<T>,
): Promise<T> {
  customerList.forget();
  return viaHost(name, args, fallback);
}

export function saveCustomerContact(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerContact", [record], () => customerBook().save(record, "end"));
}

export function recognizeCustomer(
  mode: "new" | "communication",
  text: string,
): Promise<CustomerRecognitionResult> {
  return viaHost("RecognizeCustomer", [mode, text.trim()], desktopOnly(AI_DESKTOP_ONLY));
}

export function saveCustomerAIRecord(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerAIRecord", [record], () =>
    customerBook().save(record, "front"),
  );
}

export function saveCustomerWorkflowRecord(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerWorkflowRecord", [record], () =>
    customerBook().save(record, "front"),
  );
}

export function saveCustomerQuoteRecord(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerQuoteRecord", [record], () =>
    customerBook().save(record, "front"),
  );
}

export function deleteCustomer(id: string): Promise<void> {
  return changeCustomers("DeleteCustomer", [id], () => customerBook().remove(id));
}

export function listProducts(): Promise<ProductRecord[]> {
  return viaHost("ListProducts", [], () => productLibrary().list());
}

export function saveProduct(product: ProductRecord): Promise<ProductRecord> {
  return viaHost("SaveProduct", [product], () => productLibrary().save(product));
}

export function deleteProduct(id: string): Promise<void> {
  return viaHost("DeleteProduct", [id], () => productLibrary().remove(id));
}

export function importProductAssets(productId: string, kind: string): Promise<ProductAsset[]> {
  return viaHost("ImportProductAssets", [productId, kind], () => []);
}

export function deleteProductAsset(productId: string, assetId: string): Promise<void> {
  return viaHost("DeleteProductAsset", [productId, assetId], nothing);
}

export function readProductAsset(assetId: string): Promise<string> {
  return viaHost("ReadProductAsset", [assetId], () => "");
}

export function readProductAssetThumbnail(assetId: string): Promise<string> {
  return viaHost("ReadProductAssetThumbnail", [assetId], () => "");
}

export function openProductAsset(assetId: string): Promise<void> {
  return viaHost("OpenProductAsset", [assetId], nothing);
}

export function copyProductAssets(assetIds: string[]): Promise<void> {
  return viaHost("CopyProductAssets", [assetIds], desktopOnly(COPY_ASSETS_DESKTOP_ONLY));
}

export function openProductAssetFolder(productId: string): Promise<void> {
  return viaHost("OpenProductAssetFolder", [productId], desktopOnly(OPEN_FOLDER_DESKTOP_ONLY));
}

// The written path; "" when the user cancelled. In browser mode: the file name.
export function saveExportFile(name: string, mime: string, base64: string): Promise<string> {
  return viaHost("SaveExportFile", [name, mime, base64], () => downloadFile(name, mime, base64));
}
