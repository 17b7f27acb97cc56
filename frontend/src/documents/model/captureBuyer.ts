// Writing a document's buyer into the customer book: the customer it matches (company, e-mail
// or phone, compared loosely) is updated, otherwise a new one is made; a quotation also files
// itself among that customer's quotes.
import { matchKey, newCustomerRecord, phoneKey } from "../../customers";
import type { CustomerQuote, CustomerRecord } from "../../customers";
import { computeDocumentTotals } from "../calc/totals";
import type { DocumentPayload, Item } from "./payload";

export const BUYER_COMPANY_REQUIRED = "请先填写买方公司名称";
export const QUOTE_NUMBER_REQUIRED = "请先填写报价单编号";
export const DOCUMENT_CUSTOMER_SOURCE = "单据录入";
export const QUOTED = "已报价";

export interface BuyerCapture {
  customer: CustomerRecord;
  kind: "created" | "updated";
  includedQuote: boolean;
}

function quoteId(): string {
  const source = globalThis.crypto;
  if (source && typeof source.randomUUID === "function") return source.randomUUID();
  return `quote-${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;
}

function joined(parts: readonly string[], separator: string): string {
  return parts.filter((part) => part !== "").join(separator);
}

export function itemSummary(item: Item): string {
  const names = joined([item.nameZh.trim(), item.nameEn.trim()], " / ");
  const quantity = item.quantity > 0 ? `${item.quantity} ${item.unit.trim() || "PCS"}` : "";
  return joined([names, item.specification.trim(), quantity], " · ");
}

function findCustomer(
  buyer: DocumentPayload["buyer"],
  company: string,
  customers: readonly CustomerRecord[],
): CustomerRecord | undefined {
  const companyKey = matchKey(company);
  const emailKey = matchKey(buyer.email);
  const phone = phoneKey(buyer.phone);
  return customers.find(
    (customer) =>
      matchKey(customer.company) === companyKey ||
      (emailKey !== "" && matchKey(customer.email) === emailKey) ||
      (phone !== "" && phoneKey(customer.phone) === phone),
  );
}

function contactOf(buyer: DocumentPayload["buyer"]) {
  return {
    contactName: buyer.contact.trim(),
    phone: buyer.phone.trim(),
    email: buyer.email.trim(),
    address: buyer.address.trim(),
  };
}

function updatedCustomer(found: CustomerRecord, company: string, payload: DocumentPayload, stamp: string) {
  const updated: CustomerRecord = { ...found, company, updatedAt: stamp };
  for (const [key, value] of Object.entries(contactOf(payload.buyer))) {
    if (value !== "") (updated as unknown as Record<string, string>)[key] = value;
  }
  return updated;
}

function withQuote(customer: CustomerRecord, payload: DocumentPayload, code: string, stamp: string) {
  const codeKey = matchKey(code);
  const index = customer.quotes.findIndex((quote) => matchKey(quote.code) === codeKey);
  const quote: CustomerQuote = {
    id: index >= 0 ? customer.quotes[index].id : quoteId(),
    code,
    issuedAt: payload.documentDate,
    products: joined(payload.items.map(itemSummary), "；"),
    amount: computeDocumentTotals(payload.items, payload).grandTotal,
    currency: payload.currency,
    tradeTerm: joined([payload.incoterm.trim(), payload.namedPlace.trim()], " "),
    status: QUOTED,
  };
  const quotes = [...customer.quotes];
  if (index >= 0) quotes[index] = quote;
  else quotes.push(quote);
  return { ...customer, quotes, stage: QUOTED, updatedAt: stamp };
}

// Throws BUYER_COMPANY_REQUIRED or QUOTE_NUMBER_REQUIRED before anything is built.
export function captureBuyerAsCustomer(
  payload: DocumentPayload,
  customers: readonly CustomerRecord[],
  now: Date,
): BuyerCapture {
  const company = payload.buyer.company.trim();
  if (company === "") throw new Error(BUYER_COMPANY_REQUIRED);
  const code = payload.documentNumber.trim();
  const isQuote = payload.toolId === "quotation";
  if (isQuote && code === "") throw new Error(QUOTE_NUMBER_REQUIRED);
  const stamp = now.toISOString();
  const found = findCustomer(payload.buyer, company, customers);
  const customer = found
    ? updatedCustomer(found, company, payload, stamp)
    : newCustomerRecord({ company, ...contactOf(payload.buyer), source: DOCUMENT_CUSTOMER_SOURCE }, now);
  const kind = found ? "updated" : "created";
  if (!isQuote) return { customer, kind, includedQuote: false };
  return { customer: withQuote(customer, payload, code, stamp), kind, includedQuote: true };
}
