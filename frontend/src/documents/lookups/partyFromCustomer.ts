// A document party taken from a customer of the book.
import type { CustomerRecord } from "../../customers";
import type { Party } from "../model/payload";

export type PartyCustomer = Pick<
  CustomerRecord,
  "id" | "company" | "address" | "contactName" | "email" | "phone" | "whatsapp"
>;

export function partyFromCustomer(customer: PartyCustomer): Party {
  return {
    customerId: customer.id,
    company: customer.company,
    address: customer.address,
    contact: customer.contactName,
    email: customer.email,
    phone: customer.phone || customer.whatsapp,
  };
}
