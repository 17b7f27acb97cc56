// The customer book's operations. The home page and the customer book both read the whole
// book when they open: one read under way serves both, and every change ends that sharing.
import { AI_DESKTOP_ONLY, callHost, desktopOnly, type BrowserAnswers } from "../../foundation/bridge";
import { sharedRead } from "../../foundation/bridge/sharedRead";
import { normalizeCustomer } from "../model/normalizeCustomer";
import { browserBook } from "./browserBook";
import type { CustomerRecognitionResult, CustomerRecord } from "./types";

export const customerBrowserAnswers: BrowserAnswers = {
  ListCustomers: () => browserBook.list(),
  SaveCustomerContact: (record: CustomerRecord) => browserBook.save(record, "end"),
  SaveCustomerAIRecord: (record: CustomerRecord) => browserBook.save(record, "front"),
  SaveCustomerWorkflowRecord: (record: CustomerRecord) => browserBook.save(record, "front"),
  SaveCustomerQuoteRecord: (record: CustomerRecord) => browserBook.save(record, "front"),
  DeleteCustomer: (id: string) => browserBook.remove(id),
  RecognizeCustomer: desktopOnly(AI_DESKTOP_ONLY),
};

const customerList = sharedRead(() => callHost<CustomerRecord[]>("ListCustomers"));

export async function listCustomers(): Promise<CustomerRecord[]> {
  const records = await customerList.read();
  return records.map(normalizeCustomer);
}

function changeCustomers<T>(name: string, args: unknown[]): Promise<T> {
  customerList.forget();
  return callHost(name, args);
}

export function saveCustomerContact(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerContact", [record]);
}

export function saveCustomerAIRecord(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerAIRecord", [record]);
}

export function saveCustomerWorkflowRecord(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerWorkflowRecord", [record]);
}

export function saveCustomerQuoteRecord(record: CustomerRecord): Promise<CustomerRecord> {
  return changeCustomers("SaveCustomerQuoteRecord", [record]);
}

export function deleteCustomer(id: string): Promise<void> {
  return changeCustomers("DeleteCustomer", [id]);
}

export function recognizeCustomer(
  mode: "new" | "communication",
  text: string,
): Promise<CustomerRecognitionResult> {
  return callHost("RecognizeCustomer", [mode, text.trim()]);
}
