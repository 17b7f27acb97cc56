// Browser-mode product library; the demo products are passed in.
import { PRODUCTS_KEY } from "../storage/keys";
import { nowIso } from "./clock";
import type { ProductRecord } from "./types";
import { hasFields, readVersionedList, upsert, writeVersionedList } from "./versionedList";
import type { VersionedListFormat } from "./versionedList";

export function isStoredProduct(value: unknown): boolean {
  return hasFields(value, ["id", "name"], ["assets", "questions"]);
}

export function productFormat(demo: () => ProductRecord[]): VersionedListFormat<ProductRecord> {
  return {
    key: PRODUCTS_KEY,
    field: "products",
    currentVersion: 2,
    isRecord: isStoredProduct,
    demo,
    complete: (product) => product,
  };
}

export function createProductFallback(demo: () => ProductRecord[]) {
  const format = productFormat(demo);
  const list = () => readVersionedList(format);
  return {
    list,
    save(product: ProductRecord): ProductRecord {
      const saved = { ...product, updatedAt: nowIso() };
      writeVersionedList(format, upsert(list(), saved, "front"));
      return saved;
    },
    remove(id: string): void {
      writeVersionedList(
        format,
        list().filter((product) => product.id !== id),
      );
    },
  };
}
