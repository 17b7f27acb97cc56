import { Copy, FilePlus2, Save, Trash2 } from "lucide-react";
import { useId, type KeyboardEvent } from "react";

import type { ProductRecord } from "../../../products";
import { EDITOR_TABS, type EditorTab } from "../productsState";
import { BasicTab } from "./BasicTab";
import { KnowledgeTab } from "./KnowledgeTab";
import { PackingTab } from "./PackingTab";

export interface ProductEditorProps {
  product: ProductRecord | null;
  tab: EditorTab;
  status: string;
  canSave: boolean;
  onTab: (tab: EditorTab) => void;
  onEdit: (patch: Partial<ProductRecord>) => void;
  onSave: () => void;
  onDelete: () => void;
  onNew: () => void;
  onCopyParameters: () => void;
  onCopyLink: () => void;
  onCopyPitch: () => void;
}

function EditorTabs({ tab, onTab, panelId }: { tab: EditorTab; onTab: (tab: EditorTab) => void; panelId: string }) {
  const onKeyDown = (event: KeyboardEvent) => {
    const step = event.key === "ArrowRight" ? 1 : event.key === "ArrowLeft" ? -1 : 0;
    if (step === 0) return;
    const index = EDITOR_TABS.findIndex((entry) => entry.id === tab);
    const next = EDITOR_TABS[(index + step + EDITOR_TABS.length) % EDITOR_TABS.length];
    onTab(next.id);
    (event.currentTarget.querySelector(`[data-tab="${next.id}"]`) as HTMLElement | null)?.focus();
  };
  return (
    <div className="editor-tabs" role="tablist" aria-label="产品资料" onKeyDown={onKeyDown}>
      {EDITOR_TABS.map((entry) => (
        <button
          key={entry.id}
          type="button"
          role="tab"
          data-tab={entry.id}
          aria-selected={entry.id === tab}
          aria-controls={panelId}
          tabIndex={entry.id === tab ? 0 : -1}
          onClick={() => onTab(entry.id)}
        >
          {entry.label}
        </button>
      ))}
    </div>
  );
}

export function ProductEditor(props: ProductEditorProps) {
  const panelId = useId();
  const { product } = props;
  if (!product) {
    return (
      <section className="product-editor is-empty" aria-label="产品编辑">
        <p>建立第一个产品档案</p>
        <button type="button" className="button-primary" onClick={props.onNew}>
          <FilePlus2 size={14} aria-hidden="true" />
          新建产品
        </button>
      </section>
    );
  }
  const failed = props.status.includes("失败");
  return (
    <section className="product-editor" aria-label="产品编辑">
      <header className="editor-header">
        <div className="editor-title">
          <p className="panel-kicker">{product.sku || "NEW PRODUCT"}</p>
          <h2>{product.name}</h2>
        </div>
        <p className={failed ? "editor-status is-error" : "editor-status"} role="status">
          {props.status}
        </p>
        <button type="button" className="button-secondary" aria-label="复制参数" title="复制参数" onClick={props.onCopyParameters}>
          <Copy size={14} aria-hidden="true" />
          <span className="button-text">复制参数</span>
        </button>
        <button type="button" className="button-ghost editor-delete" aria-label="删除产品" title="删除产品" onClick={props.onDelete}>
          <Trash2 size={14} aria-hidden="true" />
        </button>
        <button type="button" className="button-primary" aria-label="保存产品" title="保存产品" disabled={!props.canSave} onClick={props.onSave}>
          <Save size={14} aria-hidden="true" />
          <span className="button-text">保存产品</span>
        </button>
      </header>
      <EditorTabs tab={props.tab} onTab={props.onTab} panelId={panelId} />
      <div id={panelId} role="tabpanel" className="editor-body" aria-label={EDITOR_TABS.find((t) => t.id === props.tab)!.label}>
        {props.tab === "packing" && <PackingTab product={product} onEdit={props.onEdit} />}
        {props.tab === "basic" && <BasicTab product={product} onEdit={props.onEdit} onCopyLink={props.onCopyLink} />}
        {props.tab === "knowledge" && <KnowledgeTab product={product} onEdit={props.onEdit} onCopyPitch={props.onCopyPitch} />}
      </div>
    </section>
  );
}
