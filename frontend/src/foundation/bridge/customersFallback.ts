// Browser-mode customer book. The demo set and the record completion belong to the customer
// model and are passed in.
import { CUSTOMERS_KEY } from "../storage/keys";
import type { CustomerRecord } from "./types";
import { hasFields, readVersionedList, upsert, writeVersionedList } from "./versionedList";
import type { VersionedListFormat } from "./versionedList";

export interface CustomerModel {
  demoCustomers: () => CustomerRecord[];
  normalizeCustomer: (record: CustomerRecord) => CustomerRecord;
}

export function isStoredCustomer(value: unknown): boolean {
  return hasFields(
    value,
    ["id", "company", "contactName", "stage"],
    ["communications", "quotes", "orders", "aiHistory"],
  );
}

export function customerFormat(model: CustomerModel): VersionedListFormat<CustomerRecord> {
  return {
    key: CUSTOMERS_KEY,
    field: "customers",
    currentVersion: 3,
    isRecord: isStoredCustomer,
    demo: model.demoCustomers,
    complete: model.normalizeCustomer,
  };
}

export function createCustomerFallback(model: CustomerModel) {
  const format = customerFormat(model);
  const list = () => readVersionedList(format);
  return {
    list,
    // The contact form appends new customers; the other saves put them first.
    save(record: CustomerRecord, where: "front" | "end"): CustomerRecord {
      writeVersionedList(format, upsert(list(), record, where));
      return record;
    },
    remove(id: string): void {
      writeVersionedList(
        format,
        list().filter((customer) => customer.id !== id),
      );
    },
  };
}
