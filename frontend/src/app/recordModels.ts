// The features' record models, handed to the bridge before the interface starts.
import { demoCustomers, normalizeCustomer } from "../customers";
import { configureRecordModels } from "../foundation/bridge";
import type { RecordModels } from "../foundation/bridge";
import { demoProducts } from "../workspaces/products/demoProducts";

export const recordModels: RecordModels = {
  customers: { demoCustomers, normalizeCustomer },
  demoProducts,
};

export function installRecordModels(): void {
  configureRecordModels(recordModels);
}
