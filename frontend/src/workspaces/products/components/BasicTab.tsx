import { useId } from "react";

import type { ProductRecord } from "../../../products";
import { CopyButton } from "./CopyButton";
import { ProductTextField } from "./TextField";

const UNITS = ["PCS", "SET", "KG", "CTN", "PAIR"];

type Edit = (patch: Partial<ProductRecord>) => void;

function UnitField({ value, onEdit }: { value: string; onEdit: Edit }) {
  const id = useId();
  // A stored unit outside the choice (such as "SETS") stays selectable.
  const units = UNITS.includes(value) || value === "" ? UNITS : [...UNITS, value];
  return (
    <div className="product-field">
      <label htmlFor={id}>计价单位</label>
      <select id={id} value={value} onChange={(event) => onEdit({ unit: event.target.value })}>
        {value === "" && <option value="" />}
        {units.map((unit) => (
          <option key={unit}>{unit}</option>
        ))}
      </select>
    </div>
  );
}

export function BasicTab({ product, onEdit, onCopyLink }: { product: ProductRecord; onEdit: Edit; onCopyLink: () => void }) {
  return (
    <div className="product-tab product-form">
      <ProductTextField label="SKU / 产品编号" value={product.sku} onChange={(v) => onEdit({ sku: v })} />
      <ProductTextField label="产品名称" value={product.name} onChange={(v) => onEdit({ name: v })} />
      <ProductTextField label="英文名称" value={product.englishName} onChange={(v) => onEdit({ englishName: v })} />
      <ProductTextField label="产品分类" value={product.category} onChange={(v) => onEdit({ category: v })} />
      <ProductTextField label="材质" value={product.material} onChange={(v) => onEdit({ material: v })} />
      <ProductTextField label="HS Code" value={product.hsCode} onChange={(v) => onEdit({ hsCode: v })} />
      <UnitField value={product.unit} onEdit={onEdit} />
      <ProductTextField
        label="货源链接"
        value={product.supplyLink}
        onChange={(v) => onEdit({ supplyLink: v })}
        action={<CopyButton label="复制货源链接" onClick={onCopyLink} />}
      />
      <ProductTextField
        label="备注"
        wide
        multiline
        placeholder="采购限制、颜色库存、证书等内部资料"
        value={product.notes}
        onChange={(v) => onEdit({ notes: v })}
      />
    </div>
  );
}
