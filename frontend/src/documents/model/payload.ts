// The content of one trade document: what the editor edits, what the store keeps as a
// record's JSON payload, and what the AI is asked to fill (with the same keys).
import type { DocumentToolId } from "./tools";
import { toolDefinition } from "./tools";

export type DocumentLanguage = "bilingual" | "zh" | "en";

export const DOCUMENT_LANGUAGES: readonly DocumentLanguage[] = ["bilingual", "zh", "en"];

export interface Party {
  // Set while the party is the customer it was picked from; typing clears it.
  customerId?: string;
  company: string;
  address: string;
  contact: string;
  email: string;
  phone: string;
}

export const PARTY_TEXT_KEYS = ["company", "address", "contact", "email", "phone"] as const;

export type PartyKey = "seller" | "buyer" | "consignee";

export const PARTY_KEYS: readonly PartyKey[] = ["seller", "buyer", "consignee"];

export interface Item {
  id: string;
  productId?: string;
  sku: string;
  nameZh: string;
  nameEn: string;
  specification: string;
  hsCode: string;
  originCountry: string;
  quantity: number;
  unit: string;
  unitPrice: number;
  imageDataUrl: string;
  packages: number;
  packageType: string;
  lengthCm: number;
  widthCm: number;
  heightCm: number;
  netWeightKg: number;
  grossWeightKg: number;
}

export const ITEM_TEXT_KEYS = [
  "sku",
  "nameZh",
  "nameEn",
  "specification",
  "hsCode",
  "originCountry",
  "unit",
  "imageDataUrl",
  "packageType",
] as const;

export const ITEM_NUMBER_KEYS = [
  "quantity",
  "unitPrice",
  "packages",
  "lengthCm",
  "widthCm",
  "heightCm",
  "netWeightKg",
  "grossWeightKg",
] as const;

// Money in CNY, rates in percent, the exchange rate in CNY per unit of foreign currency.
export interface MarginInputs {
  productCostCny: number;
  packagingCostCny: number;
  domesticFreightCny: number;
  exportCostCny: number;
  internationalFreightCny: number;
  insuranceCny: number;
  bankFeeCny: number;
  taxRebateCny: number;
  platformRate: number;
  commissionRate: number;
  exchangeRate: number;
  safetyBufferRate: number;
  targetMarginRate: number;
}

export type MarginKey = keyof MarginInputs;

export interface DocumentPayload {
  toolId: DocumentToolId;
  language: DocumentLanguage;
  documentNumber: string;
  documentDate: string;
  validUntil: string;
  referenceNumber: string;
  currency: string;
  seller: Party;
  buyer: Party;
  consignee: Party;
  items: Item[];
  incoterm: string;
  namedPlace: string;
  paymentTerms: string;
  deliveryTerms: string;
  packaging: string;
  originCountry: string;
  destination: string;
  transportMode: string;
  vesselVoyage: string;
  bankDetails: string;
  notes: string;
  contractClauses: string;
  freight: number;
  insurance: number;
  otherCharges: number;
  logoDataUrl: string;
  margin: MarginInputs;
}

export const PAYLOAD_TEXT_KEYS = [
  "documentNumber",
  "documentDate",
  "validUntil",
  "referenceNumber",
  "currency",
  "incoterm",
  "namedPlace",
  "paymentTerms",
  "deliveryTerms",
  "packaging",
  "originCountry",
  "destination",
  "transportMode",
  "vesselVoyage",
  "bankDetails",
  "notes",
  "contractClauses",
  "logoDataUrl",
] as const;

export const PAYLOAD_NUMBER_KEYS = ["freight", "insurance", "otherCharges"] as const;

export function emptyParty(): Party {
  return { company: "", address: "", contact: "", email: "", phone: "" };
}

export function defaultItem(id = "item-1"): Item {
  return {
    id,
    sku: "",
    nameZh: "",
    nameEn: "",
    specification: "",
    hsCode: "",
    originCountry: "China",
    quantity: 1,
    unit: "PCS",
    unitPrice: 0,
    imageDataUrl: "",
    packages: 1,
    packageType: "CARTON",
    lengthCm: 0,
    widthCm: 0,
    heightCm: 0,
    netWeightKg: 0,
    grossWeightKg: 0,
  };
}

export function defaultMargin(): MarginInputs {
  return {
    productCostCny: 0,
    packagingCostCny: 0,
    domesticFreightCny: 0,
    exportCostCny: 0,
    internationalFreightCny: 0,
    insuranceCny: 0,
    bankFeeCny: 0,
    taxRebateCny: 0,
    platformRate: 0,
    commissionRate: 0,
    exchangeRate: 7.2,
    safetyBufferRate: 2,
    targetMarginRate: 20,
  };
}

export const MARGIN_KEYS = Object.keys(defaultMargin()) as MarginKey[];

// Today in UTC as YYYY-MM-DD.
export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

// A proposal the user edits: nothing counts or checks uniqueness.
export function proposedDocumentNumber(toolId: DocumentToolId, date: string): string {
  return `${toolDefinition(toolId).numberPrefix}-${date.replaceAll("-", "")}-001`;
}

export function newDocumentPayload(toolId: DocumentToolId, today: string = todayUtc()): DocumentPayload {
  return {
    toolId,
    language: "bilingual",
    documentNumber: proposedDocumentNumber(toolId, today),
    documentDate: today,
    validUntil: "",
    referenceNumber: "",
    currency: "USD",
    seller: emptyParty(),
    buyer: emptyParty(),
    consignee: emptyParty(),
    items: [defaultItem()],
    incoterm: "FOB",
    namedPlace: "",
    paymentTerms: "30% T/T deposit, 70% balance before shipment",
    deliveryTerms: "30 days after deposit",
    packaging: "Standard export carton",
    originCountry: "China",
    destination: "",
    transportMode: "Sea",
    vesselVoyage: "",
    bankDetails: "",
    notes: "",
    contractClauses: "",
    freight: 0,
    insurance: 0,
    otherCharges: 0,
    logoDataUrl: "",
    margin: defaultMargin(),
  };
}
