// A customer record for tests: the blank record with the fields a case cares about.
import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";

export function customerWith(id: string, fields: Partial<CustomerRecord> = {}): CustomerRecord {
  return { ...blankCustomer(id), ...fields };
}
