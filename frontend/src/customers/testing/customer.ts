// A customer record for tests: the blank record with the fields a case cares about.
import { blankCustomer } from "../../foundation/bridge/blankRecords";
import type { CustomerRecord } from "../../foundation/bridge/types";

export function customerWith(id: string, fields: Partial<CustomerRecord> = {}): CustomerRecord {
  return { ...blankCustomer(id), ...fields };
}
