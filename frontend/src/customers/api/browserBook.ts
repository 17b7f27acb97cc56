// Browser-mode customer book: the demo customers until the first change, kept in page storage.
import { CUSTOMERS_KEY } from "../../foundation/storage/keys";
import {
  hasFields,
  readVersionedList,
  upsert,
  writeVersionedList,
  type VersionedListFormat,
} from "../../foundation/bridge/versionedList";
import { demoCustomers } from "../model/demoCustomers";
import { normalizeCustomer } from "../model/normalizeCustomer";
import type { CustomerRecord } from "./types";

export function isStoredCustomer(value: unknown): boolean {
  return hasFields(
    value,
    ["id", "company", "contactName", "stage"],
    ["communications", "quotes", "orders", "aiHistory"],
  );
}

const format: VersionedListFormat<CustomerRecord> = {
  key: CUSTOMERS_KEY,
  field: "customers",
  currentVersion: 3,
  isRecord: isStoredCustomer,
  demo: demoCustomers,
  complete: normalizeCustomer,
};

const list = () => readVersionedList(format);

export const browserBook = {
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
