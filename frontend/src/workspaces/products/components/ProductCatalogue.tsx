import { FilePlus2, FileSpreadsheet, Package, Search } from "lucide-react";
import { memo } from "react";

import type { ProductRecord } from "../../../products";
import { searchProducts } from "../searchProducts";
import { firstImage } from "../thumbnailNeeds";

export interface ProductCatalogueProps {
  products: ProductRecord[];
  selectedId: string | null;
  query: string;
  thumbnails: ReadonlyMap<string, string>;
  busy: boolean;
  onQuery: (query: string) => void;
  onOpen: (product: ProductRecord) => void;
  onNew: () => void;
  onImport: () => void;
}

interface EntryProps {
  product: ProductRecord;
  selected: boolean;
  thumbnail: string | undefined;
  onOpen: (product: ProductRecord) => void;
}

// Memoised: with hundreds of products, a switch redraws only the two entries that changed.
const CatalogueEntry = memo(function CatalogueEntry({ product, selected, thumbnail, onOpen }: EntryProps) {
  return (
    <li>
      <button
        type="button"
        className="catalogue-entry"
        aria-current={selected ? "true" : undefined}
        onClick={() => onOpen(product)}
      >
        <span className="catalogue-glyph" aria-hidden="true">
          {thumbnail ? <img src={thumbnail} alt="" /> : <Package size={16} />}
        </span>
        <span className="catalogue-text">
          <strong>{product.name}</strong>
          <span>{product.sku || "暂无 SKU"}</span>
          <span>
            {product.category || "未分类"} · {product.assets.length} 素材
          </span>
        </span>
      </button>
    </li>
  );
});

function thumbnailOf(product: ProductRecord, thumbnails: ReadonlyMap<string, string>): string | undefined {
  const image = firstImage(product);
  return image && thumbnails.get(image.id);
}

export function ProductCatalogue(props: ProductCatalogueProps) {
  const shown = searchProducts(props.products, props.query);
  return (
    <aside className="product-catalogue" aria-label="产品目录">
      <label className="catalogue-search">
        <Search size={13} aria-hidden="true" />
        <input
          type="search"
          aria-label="搜索产品"
          placeholder="搜索名称 / SKU"
          value={props.query}
          onChange={(event) => props.onQuery(event.target.value)}
        />
      </label>
      <p className="catalogue-caption">
        <span>产品目录</span>
        <span>
          {shown.length} / {props.products.length}
        </span>
      </p>
      <ul className="catalogue-list">
        {shown.map((product) => (
          <CatalogueEntry
            key={product.id}
            product={product}
            selected={product.id === props.selectedId}
            thumbnail={thumbnailOf(product, props.thumbnails)}
            onOpen={props.onOpen}
          />
        ))}
      </ul>
      {shown.length === 0 && props.products.length > 0 && <p className="catalogue-empty">没有匹配的产品</p>}
      <div className="catalogue-actions">
        <button type="button" className="button-primary" onClick={props.onNew}>
          <FilePlus2 size={14} aria-hidden="true" />
          新建产品
        </button>
        <button type="button" className="button-secondary" disabled={props.busy} onClick={props.onImport}>
          <FileSpreadsheet size={14} aria-hidden="true" />
          导入产品表格
        </button>
      </div>
    </aside>
  );
}
