// The catalogue's search: a plain substring of the identifying texts, in list order.
import type { ProductRecord } from "../../products";

export function searchText(product: ProductRecord): string {
  return [
    product.sku,
    product.name,
    product.englishName,
    product.category,
    product.material,
    product.hsCode,
  ]
    .join(" ")
    .toLowerCase();
}

export function searchProducts(products: ProductRecord[], query: string): ProductRecord[] {
  const needle = query.trim().toLowerCase();
  if (needle === "") return products;
  return products.filter((product) => searchText(product).includes(needle));
}
