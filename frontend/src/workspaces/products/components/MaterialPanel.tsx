import { Copy, CopyPlus, FileText, FolderOpen, Image, Trash2, Upload, Video, X } from "lucide-react";
import type { KeyboardEvent } from "react";

import type { ProductAsset, ProductRecord } from "../../../products";
import { ASSET_KINDS, kindInfo, type AssetKind } from "../assetKinds";
import { fileSizeText } from "../fileSize";
import { isImageAsset } from "../thumbnailNeeds";

export interface MaterialPanelProps {
  product: ProductRecord | null;
  kind: AssetKind;
  busy: boolean;
  thumbnails: ReadonlyMap<string, string>;
  // Narrow layout: shown as a drawer with a close button.
  drawerOpen: boolean;
  onCloseDrawer: () => void;
  onKind: (kind: AssetKind) => void;
  onUpload: () => void;
  onShow: (asset: ProductAsset) => void;
  onCopy: (assets: ProductAsset[]) => void;
  onDelete: (asset: ProductAsset) => void;
  onOpenFolder: () => void;
}

function KindIcon({ kind }: { kind: AssetKind }) {
  if (kind === "video") return <Video size={18} aria-hidden="true" />;
  if (kind === "file") return <FileText size={18} aria-hidden="true" />;
  return <Image size={18} aria-hidden="true" />;
}

function Tile({ asset, kind, url, onShow }: { asset: ProductAsset; kind: AssetKind; url?: string; onShow: () => void }) {
  const info = kindInfo(kind);
  return (
    <button type="button" className="asset-tile" aria-label={`${info.tileText} ${asset.name}`} onClick={onShow}>
      {url && isImageAsset(asset) ? (
        <img src={url} alt="" />
      ) : (
        <>
          <KindIcon kind={kind} />
          <span>{info.tileText}</span>
        </>
      )}
    </button>
  );
}

function KindTabs({ product, kind, onKind }: { product: ProductRecord | null; kind: AssetKind; onKind: (kind: AssetKind) => void }) {
  const onKeyDown = (event: KeyboardEvent) => {
    const step = event.key === "ArrowRight" ? 1 : event.key === "ArrowLeft" ? -1 : 0;
    if (step === 0) return;
    const index = ASSET_KINDS.findIndex((entry) => entry.kind === kind);
    const next = ASSET_KINDS[(index + step + ASSET_KINDS.length) % ASSET_KINDS.length];
    onKind(next.kind);
    (event.currentTarget.querySelector(`[data-kind="${next.kind}"]`) as HTMLElement | null)?.focus();
  };
  return (
    <div className="kind-tabs" role="tablist" aria-label="素材分类" onKeyDown={onKeyDown}>
      {ASSET_KINDS.map((info) => {
        const count = product?.assets.filter((asset) => asset.kind === info.kind).length ?? 0;
        return (
          <button
            key={info.kind}
            type="button"
            role="tab"
            data-kind={info.kind}
            aria-label={`${info.label} ${count}`}
            aria-selected={info.kind === kind}
            tabIndex={info.kind === kind ? 0 : -1}
            onClick={() => onKind(info.kind)}
          >
            <span>{info.short}</span>
            <b>{count}</b>
          </button>
        );
      })}
    </div>
  );
}

export function MaterialPanel(props: MaterialPanelProps) {
  const info = kindInfo(props.kind);
  const assets = props.product?.assets.filter((asset) => asset.kind === props.kind) ?? [];
  return (
    <aside className={props.drawerOpen ? "material-panel is-open" : "material-panel"} aria-label="产品素材">
      <header className="material-header">
        <h2>产品素材</h2>
        <span>{props.product?.assets.length ?? 0} 个文件</span>
        <button type="button" className="button-ghost material-close" aria-label="关闭素材库" onClick={props.onCloseDrawer}>
          <X size={14} aria-hidden="true" />
        </button>
      </header>
      <KindTabs product={props.product} kind={props.kind} onKind={props.onKind} />
      <div className="material-toolbar" role="tabpanel" aria-label={info.label}>
        <strong>{info.label}</strong>
        <button
          type="button"
          className="button-ghost"
          aria-label="打开产品素材文件夹"
          title="打开产品素材文件夹"
          disabled={!props.product}
          onClick={props.onOpenFolder}
        >
          <FolderOpen size={14} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="button-ghost"
          aria-label="复制当前分类全部文件"
          title="复制当前分类全部文件"
          disabled={assets.length === 0}
          onClick={() => props.onCopy(assets)}
        >
          <CopyPlus size={14} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="button-primary"
          aria-label={`上传${info.label}`}
          disabled={!props.product || props.busy}
          onClick={props.onUpload}
        >
          <Upload size={13} aria-hidden="true" />
          上传
        </button>
      </div>
      {assets.length === 0 ? (
        <div className="material-empty">
          <KindIcon kind={props.kind} />
          <p>暂无{info.label}</p>
          <p>上传后自动保存在本机</p>
        </div>
      ) : (
        <ul className="material-list" aria-label={`${info.label}列表`}>
          {assets.map((asset) => (
            <li key={asset.id}>
              <Tile asset={asset} kind={props.kind} url={props.thumbnails.get(asset.id)} onShow={() => props.onShow(asset)} />
              <span className="asset-text">
                <strong title={asset.name}>{asset.name}</strong>
                <span>{fileSizeText(asset.size)}</span>
              </span>
              <button type="button" className="button-ghost" aria-label={`复制 ${asset.name}`} title="复制文件" onClick={() => props.onCopy([asset])}>
                <Copy size={13} aria-hidden="true" />
              </button>
              <button type="button" className="button-ghost" aria-label={`删除 ${asset.name}`} title="删除文件" onClick={() => props.onDelete(asset)}>
                <Trash2 size={13} aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </aside>
  );
}
