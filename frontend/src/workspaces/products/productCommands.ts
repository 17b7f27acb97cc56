// What the products page does with the host: every step ends in a status text the user reads;
// the host's own error texts are not shown here.
import type { Dispatch } from "react";

import { copyProductAssets, deleteProduct, deleteProductAsset, importProductAssets, listProducts, openProductAsset, openProductAssetFolder, readProductAsset, saveProduct } from "../../products";
import type { ProductAsset, ProductRecord } from "../../products";
import { copyText } from "../../foundation/clipboard/copyText";
import { kindInfo, type AssetKind } from "./assetKinds";
import { newProduct } from "./newProduct";
import { parameterText } from "./parameterText";
import { importStatus, productsFromSheet, sheetErrorMessage } from "./productSheet";
import type { PendingConfirm, ProductsAction, ProductsState } from "./productsState";
import { saveAll } from "./saveAll";

export interface PageTarget {
  dispatch: Dispatch<ProductsAction>;
  state: () => ProductsState;
  // Opens the spreadsheet file chooser.
  pickSheet: () => void;
}

const status = (target: PageTarget, text: string) => target.dispatch({ type: "status", status: text });

async function busyWhile(target: PageTarget, work: () => Promise<void>): Promise<void> {
  target.dispatch({ type: "busy", busy: true });
  try {
    await work();
  } finally {
    target.dispatch({ type: "busy", busy: false });
  }
}

export async function loadProducts(target: PageTarget): Promise<void> {
  try {
    target.dispatch({ type: "loaded", products: await listProducts() });
  } catch {
    target.dispatch({ type: "loadFailed" });
  }
}

function createProduct(target: PageTarget): void {
  target.dispatch({ type: "created", product: newProduct() });
}

export function requestOpen(target: PageTarget, product: ProductRecord): void {
  const state = target.state();
  if (product.id === state.selectedId) return;
  if (state.dirty) {
    target.dispatch({ type: "confirm", confirm: { kind: "switch", productId: product.id, name: product.name } });
  } else {
    target.dispatch({ type: "open", productId: product.id });
  }
}

export function requestNew(target: PageTarget): void {
  if (target.state().dirty) target.dispatch({ type: "confirm", confirm: { kind: "new" } });
  else createProduct(target);
}

export function requestImport(target: PageTarget): void {
  if (target.state().dirty) target.dispatch({ type: "confirm", confirm: { kind: "import" } });
  else target.pickSheet();
}

export function requestDelete(target: PageTarget): void {
  const draft = target.state().draft;
  if (draft) {
    target.dispatch({ type: "confirm", confirm: { kind: "delete", productId: draft.id, name: draft.name } });
  }
}

export function confirmed(target: PageTarget, confirm: PendingConfirm): void {
  target.dispatch({ type: "confirm", confirm: null });
  if (confirm.kind === "switch") target.dispatch({ type: "open", productId: confirm.productId });
  else if (confirm.kind === "new") createProduct(target);
  else if (confirm.kind === "import") target.pickSheet();
  else void removeProduct(target, confirm.productId);
}

export function saveCurrent(target: PageTarget): Promise<void> {
  const draft = target.state().draft;
  if (!draft || draft.name.trim() === "") return Promise.resolve();
  return busyWhile(target, async () => {
    try {
      const saved = await saveProduct({ ...draft, name: draft.name.trim() });
      target.dispatch({ type: "saved", product: saved, status: "已保存" });
    } catch {
      status(target, "保存失败，请重试");
    }
  });
}

async function removeProduct(target: PageTarget, productId: string): Promise<void> {
  try {
    await deleteProduct(productId);
    target.dispatch({ type: "removed", productId });
  } catch {
    status(target, "删除失败，请重试");
  }
}

// The product is saved first, so that the host knows it and the edits are kept with the files.
export function uploadAssets(target: PageTarget): Promise<void> {
  const { draft, kind } = target.state();
  if (!draft) return Promise.resolve();
  return busyWhile(target, async () => {
    try {
      const saved = await saveProduct(draft);
      target.dispatch({ type: "saved", product: saved, status: "产品已保存" });
      const assets = await importProductAssets(saved.id, kind);
      if (assets.length > 0) {
        target.dispatch({ type: "assetsAdded", productId: saved.id, assets });
        status(target, `已导入 ${assets.length} 个素材`);
      }
    } catch {
      status(target, "素材导入失败");
    }
  });
}

export async function showAsset(target: PageTarget, asset: ProductAsset): Promise<void> {
  try {
    if (kindInfo(asset.kind as AssetKind).photo) {
      const url = await readProductAsset(asset.id);
      if (!url) throw new Error("no data");
      target.dispatch({ type: "preview", preview: { name: asset.name, url } });
    } else {
      await openProductAsset(asset.id);
    }
  } catch {
    status(target, "素材打开失败");
  }
}

export async function removeAsset(target: PageTarget, asset: ProductAsset): Promise<void> {
  try {
    await deleteProductAsset(asset.productId, asset.id);
    target.dispatch({ type: "assetRemoved", productId: asset.productId, assetId: asset.id });
    status(target, "素材已删除");
  } catch {
    status(target, "素材删除失败");
  }
}

export async function copyAssets(target: PageTarget, assets: readonly ProductAsset[]): Promise<void> {
  try {
    await copyProductAssets(assets.map((asset) => asset.id));
    status(target, assets.length === 1 ? "素材已复制" : `已复制 ${assets.length} 个素材`);
  } catch {
    status(target, "素材复制失败，请使用桌面版重试");
  }
}

export async function openFolder(target: PageTarget, productId: string): Promise<void> {
  try {
    await openProductAssetFolder(productId);
    status(target, "已打开产品素材文件夹");
  } catch {
    status(target, "素材文件夹打开失败");
  }
}

export async function copyParameters(target: PageTarget): Promise<void> {
  const draft = target.state().draft;
  const copied = draft ? await copyText(parameterText(draft)) : false;
  status(target, copied ? "产品参数已复制" : "参数复制失败");
}

export async function copyField(target: PageTarget, text: string, done: string, nothing: string): Promise<void> {
  status(target, text.trim() !== "" && (await copyText(text)) ? done : nothing);
}

export async function importSheet(target: PageTarget, file: File): Promise<void> {
  await busyWhile(target, async () => {
    let mapped: ProductRecord[];
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      mapped = await productsFromSheet(bytes, target.state().products, new Date());
    } catch (error) {
      status(target, sheetErrorMessage(error));
      return;
    }
    const { saved, failed } = await saveAll(mapped, saveProduct);
    target.dispatch({ type: "imported", products: saved, status: importStatus(saved.length, failed) });
  });
}
