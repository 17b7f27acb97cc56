import type { ProductRecord } from "../../../products";
import { cartonFigures } from "../cartonFigures";
import { numberText } from "../parameterText";
import { NumberField } from "./NumberField";
import { ProductTextField } from "./TextField";

type Edit = (patch: Partial<ProductRecord>) => void;
type NumberKey = {
  [K in keyof ProductRecord]: ProductRecord[K] extends number ? K : never;
}[keyof ProductRecord];

function sizeText(l: number, w: number, h: number): string {
  return `${numberText(l)} × ${numberText(w)} × ${numberText(h)} cm`;
}

function Fields({ product, onEdit, fields }: { product: ProductRecord; onEdit: Edit; fields: [NumberKey, string][] }) {
  return (
    <div className="measure-grid">
      {fields.map(([key, label]) => (
        <NumberField key={key} label={label} value={product[key]} onChange={(value) => onEdit({ [key]: value })} />
      ))}
    </div>
  );
}

export function PackingTab({ product, onEdit }: { product: ProductRecord; onEdit: Edit }) {
  const figures = cartonFigures(product);
  return (
    <div className="product-tab">
      <dl className="measure-strip">
        <div>
          <dt>产品尺寸</dt>
          <dd>{sizeText(product.productLength, product.productWidth, product.productHeight)}</dd>
        </div>
        <div>
          <dt>单品重量</dt>
          <dd>{numberText(product.productWeight)} kg</dd>
        </div>
        <div>
          <dt>外箱尺寸</dt>
          <dd>{sizeText(product.packageLength, product.packageWidth, product.packageHeight)}</dd>
        </div>
        <div>
          <dt>单箱 CBM</dt>
          <dd>{figures.cbm.toFixed(5)} m³</dd>
        </div>
      </dl>
      <section className="product-section" aria-label="单品参数">
        <header>
          <h3>单品参数</h3>
          <p>产品本体尺寸与重量</p>
        </header>
        <Fields
          product={product}
          onEdit={onEdit}
          fields={[
            ["productLength", "长 cm"],
            ["productWidth", "宽 cm"],
            ["productHeight", "高 cm"],
            ["productWeight", "重量 kg"],
          ]}
        />
      </section>
      <section className="product-section" aria-label="外箱参数">
        <header>
          <h3>外箱参数</h3>
          <p>自动计算 CBM 与体积重</p>
        </header>
        <Fields
          product={product}
          onEdit={onEdit}
          fields={[
            ["packageLength", "箱长 cm"],
            ["packageWidth", "箱宽 cm"],
            ["packageHeight", "箱高 cm"],
            ["unitsPerCarton", "装箱数"],
            ["netWeight", "净重 kg"],
            ["grossWeight", "毛重 kg"],
          ]}
        />
        <dl className="carton-metrics">
          <div>
            <dt>单箱体积</dt>
            <dd>{figures.cbm.toFixed(3)} m³</dd>
          </div>
          <div>
            <dt>体积重</dt>
            <dd>{figures.volumetricWeight.toFixed(2)} kg</dd>
          </div>
        </dl>
      </section>
      <div className="product-form">
        <ProductTextField label="包装方式" value={product.packagingMethod} onChange={(v) => onEdit({ packagingMethod: v })} />
        <ProductTextField label="外箱唛头" value={product.cartonMark} onChange={(v) => onEdit({ cartonMark: v })} />
      </div>
    </div>
  );
}
