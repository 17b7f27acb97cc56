// Browser-mode product library: the demo products until the first change, kept in page storage.
import { nowIso } from "../../foundation/bridge/clock";
import {
  hasFields,
  readVersionedList,
  upsert,
  writeVersionedList,
  type VersionedListFormat,
} from "../../foundation/bridge/versionedList";
import { PRODUCTS_KEY } from "../../foundation/storage/keys";
import { demoProducts } from "../model/demoProducts";
import type { ProductRecord } from "./types";

export function isStoredProduct(value: unknown): boolean {
  return hasFields(value, ["id", "name"], ["assets", "questions"]);
}

const format: VersionedListFormat<ProductRecord> = {
  key: PRODUCTS_KEY,
  field: "products",
  currentVersion: 2,
  isRecord: isStoredProduct,
  demo: demoProducts,
  complete: (product) => product,
};

const list = () => readVersionedList(format);

export const browserLibrary = {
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
