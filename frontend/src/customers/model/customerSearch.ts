// Finding a customer by whatever the user remembers of it: id, company, contact, e-mail or a
// phone number typed with or without its country code, spaces and dashes.
import type { CustomerRecord } from "../api/types";
import { topRanked } from "../../foundation/search/topRanked";
import { matchKey, phoneKey } from "./possibleDuplicate";

export const CUSTOMER_SEARCH_LIMIT = 8;

const NO_MATCH = 99;

type SearchedCustomer = Pick<
  CustomerRecord,
  "id" | "company" | "contactName" | "email" | "phone" | "whatsapp"
>;

// 0 equal, 1 starts with, 2 contains, NO_MATCH otherwise.
function keyScore(key: string, wanted: string): number {
  if (key === wanted) return 0;
  if (key.startsWith(wanted)) return 1;
  return key.includes(wanted) ? 2 : NO_MATCH;
}

interface SearchKeys {
  texts: string[];
  digits: string[];
}

// Folding every field of a large book on each keystroke costs more than the comparing, so the
// keys are made once per record object (records are replaced, never changed in place).
const keyCache = new WeakMap<SearchedCustomer, SearchKeys>();

function searchKeys(customer: SearchedCustomer): SearchKeys {
  let keys = keyCache.get(customer);
  if (!keys) {
    const texts = [
      customer.id,
      customer.company,
      customer.contactName,
      customer.email,
      customer.phone,
      customer.whatsapp,
    ];
    keys = {
      texts: texts.map(matchKey).filter((key) => key !== ""),
      digits: [customer.phone, customer.whatsapp].map(phoneKey).filter((key) => key !== ""),
    };
    keyCache.set(customer, keys);
  }
  return keys;
}

function customerScore(customer: SearchedCustomer, query: string, digits: string): number {
  const keys = searchKeys(customer);
  let best = NO_MATCH;
  for (const key of keys.texts) best = Math.min(best, keyScore(key, query));
  if (digits !== "") {
    for (const key of keys.digits) best = Math.min(best, keyScore(key, digits));
  }
  return best;
}

// The best matches, closest first, ties in list order; none for a blank query.
export function searchCustomers<T extends SearchedCustomer>(
  query: string,
  customers: readonly T[],
  limit = CUSTOMER_SEARCH_LIMIT,
): T[] {
  const wanted = matchKey(query);
  if (wanted === "") return [];
  const digits = phoneKey(query);
  return topRanked(
    customers,
    (customer) => customerScore(customer, wanted, digits),
    (score) => score < NO_MATCH,
    (a, b) => a - b,
    limit,
  );
}
