// The products page's state: the list, the edited copy of the selected product and what the
// page shows around it. Pure, so every rule is tested without a page.
import type { ProductAsset, ProductRecord } from "../../products";
import type { AssetKind } from "./assetKinds";

export type EditorTab = "packing" | "basic" | "knowledge";

export const EDITOR_TABS: readonly { id: EditorTab; label: string }[] = [
  { id: "packing", label: "尺寸重量" },
  { id: "basic", label: "基础资料" },
  { id: "knowledge", label: "话术问答" },
];

export type PendingConfirm =
  | { kind: "switch"; productId: string; name: string }
  | { kind: "new" }
  | { kind: "import" }
  | { kind: "delete"; productId: string; name: string };

export interface ProductsState {
  loading: boolean;
  products: ProductRecord[];
  selectedId: string | null;
  draft: ProductRecord | null;
  query: string;
  tab: EditorTab;
  kind: AssetKind;
  panelOpen: boolean;
  busy: boolean;
  status: string;
  dirty: boolean;
  confirm: PendingConfirm | null;
  preview: { name: string; url: string } | null;
}

export type ProductsAction =
  | { type: "loaded"; products: ProductRecord[] }
  | { type: "loadFailed" }
  | { type: "open"; productId: string }
  | { type: "created"; product: ProductRecord }
  | { type: "edit"; patch: Partial<ProductRecord> }
  | { type: "saved"; product: ProductRecord; status: string }
  | { type: "removed"; productId: string }
  | { type: "assetsAdded"; productId: string; assets: ProductAsset[] }
  | { type: "assetRemoved"; productId: string; assetId: string }
  | { type: "imported"; products: ProductRecord[]; status: string }
  | { type: "status"; status: string }
  | { type: "busy"; busy: boolean }
  | { type: "query"; query: string }
  | { type: "tab"; tab: EditorTab }
  | { type: "kind"; kind: AssetKind }
  | { type: "panel"; open: boolean }
  | { type: "confirm"; confirm: PendingConfirm | null }
  | { type: "preview"; preview: ProductsState["preview"] };

export const initialProductsState: ProductsState = {
  loading: true,
  products: [],
  selectedId: null,
  draft: null,
  query: "",
  tab: "packing",
  kind: "real-photo",
  panelOpen: false,
  busy: false,
  status: "",
  dirty: false,
  confirm: null,
  preview: null,
};

// Replace the entry with the same id, or put the product first.
export function upsertFirst(products: readonly ProductRecord[], product: ProductRecord): ProductRecord[] {
  return products.some((entry) => entry.id === product.id)
    ? products.map((entry) => (entry.id === product.id ? product : entry))
    : [product, ...products];
}

function opened(state: ProductsState, product: ProductRecord | undefined): ProductsState {
  return {
    ...state,
    selectedId: product?.id ?? null,
    draft: product ? { ...product } : null,
    dirty: false,
    status: "",
    tab: "packing",
  };
}

function withAssets(
  state: ProductsState,
  productId: string,
  change: (assets: ProductAsset[]) => ProductAsset[],
): ProductsState {
  const products = state.products.map((product) =>
    product.id === productId ? { ...product, assets: change(product.assets) } : product,
  );
  const draft =
    state.draft?.id === productId ? { ...state.draft, assets: change(state.draft.assets) } : state.draft;
  return { ...state, products, draft };
}

export function productsReducer(state: ProductsState, action: ProductsAction): ProductsState {
  switch (action.type) {
    case "loaded":
      return opened({ ...state, loading: false, products: action.products }, action.products[0]);
    case "loadFailed":
      return { ...state, loading: false, status: "产品资料加载失败" };
    case "open":
      return opened(state, state.products.find((product) => product.id === action.productId));
    case "created":
      return {
        ...opened({ ...state, products: [action.product, ...state.products] }, action.product),
        status: "新产品待保存",
      };
    case "edit":
      return state.draft
        ? { ...state, draft: { ...state.draft, ...action.patch }, dirty: true, status: "未保存" }
        : state;
    case "saved": {
      const products = upsertFirst(state.products, action.product);
      // The user may have moved on to another product while the save ran.
      if (state.selectedId !== action.product.id) return { ...state, products };
      return { ...state, products, draft: { ...action.product }, dirty: false, status: action.status };
    }
    case "removed": {
      const products = state.products.filter((product) => product.id !== action.productId);
      return { ...opened({ ...state, products }, products[0]), status: "产品已删除" };
    }
    case "assetsAdded":
      return withAssets(state, action.productId, (assets) => [...assets, ...action.assets]);
    case "assetRemoved":
      return withAssets(state, action.productId, (assets) =>
        assets.filter((asset) => asset.id !== action.assetId),
      );
    case "imported": {
      const ids = new Set(action.products.map((product) => product.id));
      const products = [...action.products, ...state.products.filter((product) => !ids.has(product.id))];
      const first = action.products[0];
      const next = first ? opened({ ...state, products }, first) : { ...state, products };
      return { ...next, status: action.status };
    }
    case "status":
      return { ...state, status: action.status };
    case "busy":
      return { ...state, busy: action.busy };
    case "query":
      return { ...state, query: action.query };
    case "tab":
      return { ...state, tab: action.tab };
    case "kind":
      return { ...state, kind: action.kind };
    case "panel":
      return { ...state, panelOpen: action.open };
    case "confirm":
      return { ...state, confirm: action.confirm };
    case "preview":
      return { ...state, preview: action.preview };
  }
}

export function totalAssets(products: readonly ProductRecord[]): number {
  return products.reduce((sum, product) => sum + product.assets.length, 0);
}

export function canSave(state: ProductsState): boolean {
  return !state.busy && state.draft !== null && state.draft.name.trim() !== "";
}
