import { Trash2 } from "lucide-react";
import { memo, useCallback } from "react";

import { lineCbm } from "../../calc/packing";
import { formatMeasure, formatMoney } from "../../calc/numbers";
import { lineAmount } from "../../calc/totals";
import { UNIT_OPTIONS } from "../../model/options";
import type { Item } from "../../model/payload";
import type { EditorAction, ItemKey } from "../editorState";
import { useKeyedHandlers } from "../keyedHandlers";
import { NumberInput, ReadOnlyValue, SelectInput, TextInput } from "./fields";
import { PictureInput } from "./PictureInput";
import { ProductPicker } from "./ProductPicker";

interface Props {
  item: Item;
  n: number;
  packing: boolean;
  canDelete: boolean;
  dispatch: (action: EditorAction) => void;
  onPicture: (file: File, itemId: string) => void;
}

const NAME_FIELDS: readonly { key: ItemKey; label: string }[] = [
  { key: "nameZh", label: "中文品名 / Chinese Name" },
  { key: "nameEn", label: "英文品名 / English Name" },
  { key: "sku", label: "SKU / SKU" },
  { key: "hsCode", label: "海关编码 / HS Code" },
  { key: "specification", label: "规格 / Specification" },
];

const PACKING_NUMBERS: readonly { key: ItemKey; label: string }[] = [
  { key: "lengthCm", label: "长 / L (cm)" },
  { key: "widthCm", label: "宽 / W (cm)" },
  { key: "heightCm", label: "高 / H (cm)" },
  { key: "netWeightKg", label: "净重/箱 / N.W./CTN" },
  { key: "grossWeightKg", label: "毛重/箱 / G.W./CTN" },
];

function PackingColumns({ item, n, set }: { item: Item; n: number; set: Setter }) {
  return (
    <>
      <div role="cell">
        <NumberInput label="箱数 / CTNS" name={`箱数 / CTNS ${n}`} value={item.packages} onChange={set("packages")} />
      </div>
      <div role="cell" className="doc-qty-unit">
        <NumberInput label="数量与单位 / Qty & Unit" name={`数量 / Qty ${n}`} value={item.quantity} onChange={set("quantity")} />
        <SelectInput label="" name={`单位 / Unit ${n}`} value={item.unit} options={UNIT_OPTIONS} onChange={set("unit")} />
      </div>
      <div role="cell">
        <TextInput label="包装 / Package" name={`包装 / Package ${n}`} value={item.packageType} onChange={set("packageType")} />
      </div>
      {PACKING_NUMBERS.map((field) => (
        <div role="cell" key={field.key}>
          <NumberInput label={field.label} name={`${field.label} ${n}`} value={item[field.key] as number} onChange={set(field.key)} />
        </div>
      ))}
      <div role="cell">
        <ReadOnlyValue label="CBM" name={`CBM ${n}`} value={formatMeasure(lineCbm(item))} />
      </div>
    </>
  );
}

function PriceColumns({ item, n, set }: { item: Item; n: number; set: Setter }) {
  return (
    <>
      <div role="cell">
        <NumberInput label="数量 / Qty" name={`数量 / Qty ${n}`} value={item.quantity} onChange={set("quantity")} />
      </div>
      <div role="cell">
        <SelectInput label="单位 / Unit" name={`单位 / Unit ${n}`} value={item.unit} options={UNIT_OPTIONS} onChange={set("unit")} />
      </div>
      <div role="cell">
        <NumberInput label="单价 / Price" name={`单价 / Price ${n}`} step={0.01} value={item.unitPrice} onChange={set("unitPrice")} />
      </div>
      <div role="cell">
        <ReadOnlyValue label="金额 / Amount" name={`金额 / Amount ${n}`} value={formatMoney(lineAmount(item))} />
      </div>
    </>
  );
}

type Setter = (key: ItemKey) => (value: string | number) => void;

// Elements made once: React skips an unchanged element without rendering the icon again.
const DELETE_ICON = <Trash2 size={15} aria-hidden="true" />;

// One line of the items table; renders again only when its own line changes.
export const ItemRow = memo(function ItemRow({ item, n, packing, canDelete, dispatch, onPicture }: Props) {
  const id = item.id;
  const make = useCallback((key: ItemKey) => (value: string | number) => dispatch({ type: "item", id, key, value }), [id, dispatch]);
  const set: Setter = useKeyedHandlers(make);
  const number = String(n).padStart(2, "0");
  return (
    <div role="row" className="doc-item-row">
      <div role="rowheader" className="doc-line-number">
        {number}
      </div>
      <div role="cell">
        <PictureInput
          label={`上传产品图片 ${n}`}
          pictureLabel={`产品图片 ${n}`}
          url={item.imageDataUrl}
          onFile={(file) => onPicture(file, item.id)}
        />
      </div>
      <div role="cell" className="doc-product-cell">
        <ProductPicker n={n} itemId={item.id} />
        {NAME_FIELDS.map((field) => (
          <TextInput key={field.key} label={field.label} name={`${field.label} ${n}`} placeholder={field.label} value={item[field.key] as string} onChange={set(field.key)} />
        ))}
      </div>
      {packing ? <PackingColumns item={item} n={n} set={set} /> : <PriceColumns item={item} n={n} set={set} />}
      <div role="cell">
        <button
          type="button"
          className="button-ghost doc-delete"
          aria-label={`删除产品 ${n}`}
          title="删除产品"
          disabled={!canDelete}
          onClick={() => dispatch({ type: "deleteItem", id: item.id })}
        >
          {DELETE_ICON}
        </button>
      </div>
    </div>
  );
});
