// Small stand-ins for the features' record models, for the bridge's own tests: three demo
// customers (ids and names as the real set has them) and two demo products.
import { blankCustomer, blankProduct } from "./blankRecords";
import type { RecordModels } from "./index";
import type { CustomerRecord } from "./types";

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
    { ...blankProduct("demo-storage-box", ""), name: "折叠收纳箱" },
    { ...blankProduct("demo-camping-chair", ""), name: "便携露营椅" },
  ],
};
