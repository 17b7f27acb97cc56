import { FolderOpen } from "lucide-react";
import { useCallback, useEffect, useMemo, useReducer, useRef, type ChangeEvent } from "react";

import type { ProductRecord } from "../../../products";
import {
  confirmed,
  copyAssets,
  copyField,
  copyParameters,
  importSheet,
  loadProducts,
  openFolder,
  removeAsset,
  requestDelete,
  requestImport,
  requestNew,
  requestOpen,
  saveCurrent,
  showAsset,
  uploadAssets,
  type PageTarget,
} from "../productCommands";
import { canSave, initialProductsState, productsReducer, totalAssets } from "../productsState";
import { useThumbnails } from "../useThumbnails";
import { ConfirmDialog, PreviewDialog } from "./ConfirmDialog";
import { MaterialPanel } from "./MaterialPanel";
import { ProductCatalogue } from "./ProductCatalogue";
import { ProductEditor } from "./ProductEditor";
import "./products.css";

export function ProductsWorkspace() {
  const [state, dispatch] = useReducer(productsReducer, initialProductsState);
  const current = useRef(state);
  current.current = state;
  const sheetInput = useRef<HTMLInputElement>(null);
  const thumbnails = useThumbnails(state.products, state.draft, state.kind);

  const target = useMemo<PageTarget>(
    () => ({ dispatch, state: () => current.current, pickSheet: () => sheetInput.current?.click() }),
    [],
  );

  useEffect(() => {
    void loadProducts(target);
  }, [target]);

  const openProduct = useCallback((product: ProductRecord) => requestOpen(target, product), [target]);

  const onSheet = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (file) void importSheet(target, file);
  };
  const draft = state.draft;
  const edit = (patch: Partial<ProductRecord>) => dispatch({ type: "edit", patch });

  return (
    <div className="products-workspace">
      <header className="products-header">
        <div>
          <p className="panel-kicker">PRODUCT MATERIAL LIBRARY</p>
          <h1>产品管理</h1>
          <p className="products-subtitle">尺寸、重量、包装与客户素材统一归档</p>
        </div>
        <dl className="products-counters">
          <div>
            <dd>{state.products.length}</dd>
            <dt>产品</dt>
          </div>
          <div>
            <dd>{totalAssets(state.products)}</dd>
            <dt>素材</dt>
          </div>
        </dl>
        <button type="button" className="button-secondary material-open" onClick={() => dispatch({ type: "panel", open: true })}>
          <FolderOpen size={14} aria-hidden="true" />
          素材库
        </button>
      </header>
      {state.loading ? (
        <p className="products-loading" role="status">
          正在加载产品资料...
        </p>
      ) : (
        <div className="products-columns">
          <ProductCatalogue
            products={state.products}
            selectedId={state.selectedId}
            query={state.query}
            thumbnails={thumbnails}
            busy={state.busy}
            onQuery={(query) => dispatch({ type: "query", query })}
            onOpen={openProduct}
            onNew={() => requestNew(target)}
            onImport={() => requestImport(target)}
          />
          <ProductEditor
            product={draft}
            tab={state.tab}
            status={state.status}
            canSave={canSave(state)}
            onTab={(tab) => dispatch({ type: "tab", tab })}
            onEdit={edit}
            onSave={() => void saveCurrent(target)}
            onDelete={() => requestDelete(target)}
            onNew={() => requestNew(target)}
            onCopyParameters={() => void copyParameters(target)}
            onCopyLink={() => void copyField(target, draft?.supplyLink ?? "", "链接已复制", "没有可复制的链接")}
            onCopyPitch={() => void copyField(target, draft?.salesPitch ?? "", "话术已复制", "没有可复制的话术")}
          />
          <MaterialPanel
            product={draft}
            kind={state.kind}
            busy={state.busy}
            thumbnails={thumbnails}
            drawerOpen={state.panelOpen}
            onCloseDrawer={() => dispatch({ type: "panel", open: false })}
            onKind={(kind) => dispatch({ type: "kind", kind })}
            onUpload={() => void uploadAssets(target)}
            onShow={(asset) => void showAsset(target, asset)}
            onCopy={(assets) => void copyAssets(target, assets)}
            onDelete={(asset) => void removeAsset(target, asset)}
            onOpenFolder={() => draft && void openFolder(target, draft.id)}
          />
          {state.panelOpen && (
            <div className="material-scrim" aria-hidden="true" onClick={() => dispatch({ type: "panel", open: false })} />
          )}
        </div>
      )}
      <input ref={sheetInput} type="file" accept=".xlsx" hidden aria-label="选择产品表格" onChange={onSheet} />
      {state.confirm && (
        <ConfirmDialog
          pending={state.confirm}
          onConfirm={() => confirmed(target, state.confirm!)}
          onCancel={() => dispatch({ type: "confirm", confirm: null })}
        />
      )}
      {state.preview && (
        <PreviewDialog
          name={state.preview.name}
          url={state.preview.url}
          onClose={() => dispatch({ type: "preview", preview: null })}
        />
      )}
    </div>
  );
}
