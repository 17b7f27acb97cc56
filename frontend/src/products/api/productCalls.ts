// The product library's operations. Asset files live only with the desktop program: browser
// mode shows none and refuses what needs the files themselves.
import { callHost, desktopOnly, nothing, type BrowserAnswers } from "../../foundation/bridge";
import { browserLibrary } from "./browserLibrary";
import type { ProductAsset, ProductRecord } from "./types";

export const COPY_ASSETS_DESKTOP_ONLY = "复制素材文件仅在桌面程序中可用";
export const OPEN_FOLDER_DESKTOP_ONLY = "打开素材文件夹仅在桌面程序中可用";

export const productBrowserAnswers: BrowserAnswers = {
  ListProducts: () => browserLibrary.list(),
  SaveProduct: (product: ProductRecord) => browserLibrary.save(product),
  DeleteProduct: (id: string) => browserLibrary.remove(id),
  ImportProductAssets: () => [],
  DeleteProductAsset: nothing,
  ReadProductAsset: () => "",
  ReadProductAssetThumbnail: () => "",
  OpenProductAsset: nothing,
  CopyProductAssets: desktopOnly(COPY_ASSETS_DESKTOP_ONLY),
  OpenProductAssetFolder: desktopOnly(OPEN_FOLDER_DESKTOP_ONLY),
};

export function listProducts(): Promise<ProductRecord[]> {
  return callHost("ListProducts");
}

export function saveProduct(product: ProductRecord): Promise<ProductRecord> {
  return callHost("SaveProduct", [product]);
}

export function deleteProduct(id: string): Promise<void> {
  return callHost("DeleteProduct", [id]);
}

export function importProductAssets(productId: string, kind: string): Promise<ProductAsset[]> {
  return callHost("ImportProductAssets", [productId, kind]);
}

export function deleteProductAsset(productId: string, assetId: string): Promise<void> {
  return callHost("DeleteProductAsset", [productId, assetId]);
}

export function readProductAsset(assetId: string): Promise<string> {
  return callHost("ReadProductAsset", [assetId]);
}

export function readProductAssetThumbnail(assetId: string): Promise<string> {
  return callHost("ReadProductAssetThumbnail", [assetId]);
}

export function openProductAsset(assetId: string): Promise<void> {
  return callHost("OpenProductAsset", [assetId]);
}

export function copyProductAssets(assetIds: string[]): Promise<void> {
  return callHost("CopyProductAssets", [assetIds]);
}

export function openProductAssetFolder(productId: string): Promise<void> {
  return callHost("OpenProductAssetFolder", [productId]);
}
