// A product made by "新建产品", before it is first saved.
import { randomId } from "../../foundation/bridge/clock";
import { blankProduct } from "../../foundation/bridge/blankRecords";
import type { ProductRecord } from "../../foundation/bridge/types";

export { blankProduct, UNNAMED_PRODUCT } from "../../foundation/bridge/blankRecords";

export function newProduct(): ProductRecord {
  return blankProduct(randomId(), new Date().toISOString());
}
