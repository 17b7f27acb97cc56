// Small stand-ins for the features' record models, for the bridge's own tests: three demo
// customers (ids and names as the real set has them) and two demo products.
import { blankCustomer } from "./blankRecords";
import type { RecordModels } from "./index";
import type { CustomerRecord, ProductRecord } from "./types";

function blankProduct(id: string): ProductRecord {
  return {
    id,
    sku: "",
    name: "",
    englishName: "",
    category: "",
    material: "",
    unit: "",
    hsCode: "",
    currency: "",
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
    createdAt: "",
    updatedAt: "",
  };
}

const customer = (id: string, company: string): CustomerRecord => ({
  ...blankCustomer(id),
  company,
  contactName: `Contact of ${company}`,
  stage: "待分析",
});

export const fixtureModels: RecordModels = {
  customers: {
    demoCustomers: () => [
      customer("atlas-home", "Atlas Home Goods"),
      customer("solis-import", "Solis Import LLC"),
      customer("orion-retail", "Orion Retail"),
    ],
    normalizeCustomer: (record) => ({
      ...record,
      pinnedAt: record.pinnedAt ?? "",
      communications: record.communications ?? [],
    }),
  },
  demoProducts: () => [
    { ...blankProduct("demo-storage-box"), name: "折叠收纳箱" },
    { ...blankProduct("demo-camping-chair"), name: "便携露营椅" },
  ],
};
