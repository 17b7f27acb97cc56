// A customer made by hand or by the AI intake starts with nothing known but its contact card.
import { blankCustomer } from "../api/blankCustomer";
import { randomId } from "../../foundation/bridge/clock";
import type { CustomerRecord } from "../api/types";

export const CONTACT_FIELDS = [
  "company",
  "country",
  "contactName",
  "jobTitle",
  "phone",
  "email",
  "whatsapp",
  "wechat",
  "alibabaAccount",
  "website",
  "address",
  "source",
  "notes",
] as const;

export type ContactField = (typeof CONTACT_FIELDS)[number];
export type CustomerContactFields = Pick<CustomerRecord, ContactField>;

// Only the contact card is taken from the input; every business field starts at its default.
export function newCustomerRecord(
  fields: Partial<CustomerContactFields>,
  time: Date,
  id: string = randomId(),
): CustomerRecord {
  const record = blankCustomer(id);
  for (const field of CONTACT_FIELDS) {
    record[field] = fields[field] ?? "";
  }
  const stamp = time.toISOString();
  return { ...record, createdAt: stamp, updatedAt: stamp };
}
