// The seller and logo a new document starts with, shared by every window of the tenant
// through the page storage: the last seller typed anywhere is the next one proposed.
import { SELLER_PROFILE_KEY } from "../../foundation/storage/keys";
import { readStoredJson, writeStoredJson } from "../../foundation/storage/storage";
import { PARTY_TEXT_KEYS, type DocumentPayload, type Party } from "../model/payload";

export const PROFILE_SAVE_FAILED = "公司资料或 Logo 自动保存失败，请换用较小的 Logo";

export interface SellerProfile {
  seller: Party;
  logoDataUrl: string;
}

function isParty(value: unknown): value is Party {
  if (typeof value !== "object" || value === null) return false;
  const bag = value as Record<string, unknown>;
  return PARTY_TEXT_KEYS.every((key) => typeof bag[key] === "string");
}

// Null when nothing usable is stored.
export function readSellerProfile(): SellerProfile | null {
  const value = readStoredJson(SELLER_PROFILE_KEY);
  if (typeof value !== "object" || value === null) return null;
  const { seller, logoDataUrl } = value as Record<string, unknown>;
  if (!isParty(seller) || typeof logoDataUrl !== "string") return null;
  const party: Party = {
    company: seller.company,
    address: seller.address,
    contact: seller.contact,
    email: seller.email,
    phone: seller.phone,
  };
  if (typeof seller.customerId === "string") party.customerId = seller.customerId;
  return { seller: party, logoDataUrl };
}

// False when the storage refused (full or blocked).
export function writeSellerProfile(document: Pick<DocumentPayload, "seller" | "logoDataUrl">): boolean {
  return writeStoredJson(SELLER_PROFILE_KEY, { seller: document.seller, logoDataUrl: document.logoDataUrl });
}

export function withSellerProfile(document: DocumentPayload, profile: SellerProfile | null): DocumentPayload {
  if (!profile) return document;
  return { ...document, seller: { ...profile.seller }, logoDataUrl: profile.logoDataUrl };
}
