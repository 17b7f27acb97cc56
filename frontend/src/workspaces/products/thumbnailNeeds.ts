// Which thumbnails the page shows: the photos of the open kind of the selected product, and the
// first photo of every product for its catalogue entry.
import type { ProductAsset, ProductRecord } from "../../products";

export function isImageAsset(asset: ProductAsset): boolean {
  return asset.mimeType.startsWith("image/");
}

export function firstImage(product: ProductRecord): ProductAsset | undefined {
  return product.assets.find(isImageAsset);
}

export function neededThumbnails(
  products: readonly ProductRecord[],
  selected: ProductRecord | null,
  kind: string,
): string[] {
  const ids = new Set<string>();
  for (const asset of selected?.assets ?? []) {
    if (asset.kind === kind && isImageAsset(asset)) ids.add(asset.id);
  }
  for (const product of products) {
    const first = firstImage(product);
    if (first) ids.add(first.id);
  }
  return [...ids];
}

// The needed ids neither cached nor already asked for.
export function thumbnailsToFetch(
  needed: readonly string[],
  cached: ReadonlyMap<string, string>,
  pending: ReadonlySet<string>,
): string[] {
  return needed.filter((id) => !cached.has(id) && !pending.has(id));
}
