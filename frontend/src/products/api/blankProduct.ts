// The empty product record in the shape the host and the browser storage exchange.
import type { ProductRecord } from "./types";

// The name a product carries until the user gives it one.
export const UNNAMED_PRODUCT = "未命名产品";

export function blankProduct(id: string, now: string): ProductRecord {
  return {
    id,
    sku: "",
    name: UNNAMED_PRODUCT,
    englishName: "",
    category: "",
    material: "",
    unit: "PCS",
    hsCode: "",
    currency: "USD",
    referencePrice: 0,
    moq: 0,
    supplyLink: "",
    productLength: 0,
    productWidth: 0,
    productHeight: 0,
    productWeight: 0,
    packageLength: 0,
    packageWidth: 0,
    packageHeight: 0,
    netWeight: 0,
    grossWeight: 0,
    unitsPerCarton: 0,
    packagingMethod: "",
    cartonMark: "",
    salesPitch: "",
    notes: "",
    questions: [],
    assets: [],
    createdAt: now,
    updatedAt: now,
  };
}
