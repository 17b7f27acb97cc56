// A product made by "新建产品", before it is first saved.
import { randomId } from "../../foundation/bridge/clock";
import { blankProduct } from "./api/blankProduct";
import type { ProductRecord } from "./api/types";

export { blankProduct, UNNAMED_PRODUCT } from "./api/blankProduct";

export function newProduct(): ProductRecord {
  return blankProduct(randomId(), new Date().toISOString());
}
