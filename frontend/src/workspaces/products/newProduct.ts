// A product made by "新建产品", before it is first saved.
import { randomId } from "../../foundation/bridge/clock";
import { blankProduct } from "../../products";
import type { ProductRecord } from "../../products";

export function newProduct(): ProductRecord {
  return blankProduct(randomId(), new Date().toISOString());
}
