// A document line filled from a product of the library. Pure: the picture is read by the
// caller (see productPicture) and handed in.
import { UNNAMED_PRODUCT } from "../../products";
import type { ProductAsset, ProductRecord } from "../../products";
import type { Item } from "../model/payload";

// Real photos first, then the supplier's, then packaging shots; never a video or a file.
const PICTURE_KINDS = ["real-photo", "supplier-photo", "packaging-photo"] as const;

// The asset whose thumbnail becomes the line's picture, if the product has one.
export function productPicture(product: Pick<ProductRecord, "assets">): ProductAsset | undefined {
  const images = (product.assets ?? []).filter((asset) => (asset.mimeType ?? "").startsWith("image/"));
  for (const kind of PICTURE_KINDS) {
    const found = images.find((asset) => asset.kind === kind);
    if (found) return found;
  }
  return undefined;
}

function measure(value: number): string {
  return String(Number(value.toFixed(6)));
}

// The material and, when all three are known, the product's own size.
export function productSpecification(
  product: Pick<ProductRecord, "material" | "productLength" | "productWidth" | "productHeight">,
): string {
  const sizes = [product.productLength, product.productWidth, product.productHeight];
  const size = sizes.every((value) => value > 0) ? `${sizes.map(measure).join(" x ")} cm` : "";
  return [(product.material ?? "").trim(), size].filter((part) => part !== "").join(" · ");
}

// The line's quantity is lifted to the minimum order; cartons follow the quantity when the
// product says how many units one carton holds.
function quantities(item: Item, product: ProductRecord): Pick<Item, "quantity" | "packages"> {
  const quantity = product.moq > 0 ? product.moq : item.quantity;
  const packages = product.unitsPerCarton > 0 ? Math.ceil(quantity / product.unitsPerCarton) : item.packages;
  return { quantity, packages };
}

// `picture` is the thumbnail's data URL, or "" to keep the line's own picture.
export function lineFromProduct(item: Item, product: ProductRecord, picture = ""): Item {
  return {
    ...item,
    ...quantities(item, product),
    productId: product.id,
    sku: product.sku,
    nameZh: product.name === UNNAMED_PRODUCT ? "" : product.name,
    nameEn: product.englishName,
    hsCode: product.hsCode,
    originCountry: item.originCountry || "China",
    unit: product.unit || item.unit,
    unitPrice: product.referencePrice,
    imageDataUrl: picture || item.imageDataUrl,
    packageType: product.packagingMethod || item.packageType,
    lengthCm: product.packageLength,
    widthCm: product.packageWidth,
    heightCm: product.packageHeight,
    netWeightKg: product.netWeight,
    grossWeightKg: product.grossWeight,
    specification: productSpecification(product),
  };
}
