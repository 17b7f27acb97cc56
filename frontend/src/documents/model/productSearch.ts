// The line's product picker: products ranked by how closely their identifying texts meet the query.
import type { ProductRecord } from "../../products";
import { topRanked } from "../../foundation/search/topRanked";

export const PRODUCT_SEARCH_LIMIT = 8;

type SearchedProduct = Pick<
  ProductRecord,
  "sku" | "name" | "englishName" | "category" | "material" | "hsCode"
>;

const fold = (text: string) => (text ?? "").trim().toLowerCase();

// 0 means no match; higher is closer.
export function productScore(product: SearchedProduct, query: string): number {
  const sku = fold(product.sku);
  const names = [fold(product.name), fold(product.englishName)];
  const own = [sku, ...names];
  if (own.includes(query)) return 100;
  if (sku.startsWith(query)) return 90;
  if (names.some((name) => name.startsWith(query))) return 80;
  if (own.some((text) => text.includes(query))) return 65;
  const described = [product.category, product.material, product.hsCode].map(fold);
  return described.some((text) => text.includes(query)) ? 40 : 0;
}

// The best matches, closest first, ties in list order; none for a blank query.
export function searchProductLibrary<T extends SearchedProduct>(
  query: string,
  products: readonly T[],
  limit = PRODUCT_SEARCH_LIMIT,
): T[] {
  const wanted = fold(query);
  if (wanted === "") return [];
  return topRanked(
    products,
    (product) => productScore(product, wanted),
    (score) => score > 0,
    (a, b) => b - a,
    limit,
  );
}
