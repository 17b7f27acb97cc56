// The product's parameters as plain bilingual lines, ready to paste into a chat with a buyer.
import type { ProductRecord } from "../../products";
import { cartonFigures, roundTo } from "./cartonFigures";
import { UNNAMED_PRODUCT } from "../../products";

// At most 6 decimals, trailing zeros dropped; anything not finite is "0".
export function numberText(value: number): string {
  if (!Number.isFinite(value)) return "0";
  const rounded = roundTo(value, 6);
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

function names(product: ProductRecord): string {
  const name = product.name.trim();
  return [name === UNNAMED_PRODUCT ? "" : name, product.englishName.trim()]
    .filter((part) => part !== "")
    .join(" / ");
}

function size(length: number, width: number, height: number): string | null {
  if (!(length > 0 && width > 0 && height > 0)) return null;
  return `${numberText(length)} x ${numberText(width)} x ${numberText(height)} cm`;
}

function positive(value: number, text: (shown: string) => string): string | null {
  return value > 0 ? text(numberText(value)) : null;
}

export function parameterText(product: ProductRecord): string {
  const productSize = size(product.productLength, product.productWidth, product.productHeight);
  const cartonSize = size(product.packageLength, product.packageWidth, product.packageHeight);
  const productNames = names(product);
  const unit = product.unit.trim() || "PCS";
  const lines = [
    productNames ? `产品 / Product: ${productNames}` : null,
    product.sku.trim() ? `型号 / SKU: ${product.sku}` : null,
    productSize && `产品尺寸 / Product Size: ${productSize}`,
    positive(product.productWeight, (n) => `单品重量 / Unit Weight: ${n} kg`),
    cartonSize && `外箱尺寸 / Carton Size: ${cartonSize}`,
    positive(product.unitsPerCarton, (n) => `装箱数 / Qty per Carton: ${n} ${unit}`),
    positive(product.netWeight, (n) => `净重 / Net Weight: ${n} kg`),
    positive(product.grossWeight, (n) => `毛重 / Gross Weight: ${n} kg`),
    positive(cartonFigures(product).cbm, (n) => `单箱体积 / Carton CBM: ${n} m³`),
    product.packagingMethod.trim() ? `包装方式 / Packaging: ${product.packagingMethod}` : null,
  ];
  return lines.filter((line): line is string => line !== null).join("\n");
}
