// Reading a stored payload back: every key is taken only when it has the right type, so an
// old, hand-edited or hostile payload still opens as a complete document.
import { firstFreeItemId, itemIdAt } from "./itemIds";
import {
  DOCUMENT_LANGUAGES,
  ITEM_NUMBER_KEYS,
  ITEM_TEXT_KEYS,
  MARGIN_KEYS,
  PARTY_KEYS,
  PARTY_TEXT_KEYS,
  PAYLOAD_NUMBER_KEYS,
  PAYLOAD_TEXT_KEYS,
  defaultItem,
  defaultMargin,
  emptyParty,
  newDocumentPayload,
  type DocumentLanguage,
  type DocumentPayload,
  type Item,
  type MarginInputs,
  type Party,
} from "./payload";
import { isDocumentToolId, type DocumentToolId } from "./tools";

export const INVALID_PAYLOAD = "单据记录格式无效";
export const MISSING_TOOL = "单据记录缺少工具类型";

type Bag = Record<string, unknown>;

function isBag(value: unknown): value is Bag {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(source: Bag, key: string, fallback: string): string {
  const value = source[key];
  return typeof value === "string" ? value : fallback;
}

function num(source: Bag, key: string, fallback: number): number {
  const value = source[key];
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function copyTexts<T extends object>(target: T, source: Bag, keys: readonly (keyof T & string)[]): void {
  const bag = target as Bag;
  for (const key of keys) bag[key] = text(source, key, bag[key] as string);
}

function copyNumbers<T extends object>(target: T, source: Bag, keys: readonly (keyof T & string)[]): void {
  const bag = target as Bag;
  for (const key of keys) bag[key] = num(source, key, bag[key] as number);
}

function readParty(value: unknown): Party {
  const party = emptyParty();
  if (!isBag(value)) return party;
  copyTexts(party, value, PARTY_TEXT_KEYS);
  if (typeof value.customerId === "string") party.customerId = value.customerId;
  return party;
}

function readItem(value: unknown, fallbackId: string): Item {
  const item = defaultItem(fallbackId);
  if (!isBag(value)) return item;
  if (typeof value.id === "string" && value.id !== "") item.id = value.id;
  if (typeof value.productId === "string") item.productId = value.productId;
  copyTexts(item, value, ITEM_TEXT_KEYS);
  copyNumbers(item, value, ITEM_NUMBER_KEYS);
  return item;
}

// Ids must stay unique (lines are edited and deleted by id): a repeated one gets the first
// free "item-{n}".
function readItems(value: unknown): Item[] {
  if (!Array.isArray(value) || value.length === 0) return [defaultItem()];
  const items = value.map((entry, index) => readItem(entry, itemIdAt(index + 1)));
  const seen = new Set<string>();
  const all = new Set(items.map((item) => item.id));
  for (const item of items) {
    if (seen.has(item.id)) {
      item.id = firstFreeItemId(all);
      all.add(item.id);
    }
    seen.add(item.id);
  }
  return items;
}

function readMargin(value: unknown): MarginInputs {
  const margin = defaultMargin();
  if (isBag(value)) copyNumbers(margin, value, MARGIN_KEYS);
  return margin;
}

function readLanguage(value: unknown): DocumentLanguage | undefined {
  return DOCUMENT_LANGUAGES.find((language) => language === value);
}

// The payload's own tool wins; the record's tool stands in for payloads written without one.
function readTool(source: Bag, fallbackToolId: string | undefined): DocumentToolId {
  if (isDocumentToolId(source.toolId)) return source.toolId;
  if (isDocumentToolId(fallbackToolId)) return fallbackToolId;
  throw new Error(MISSING_TOOL);
}

// Throws INVALID_PAYLOAD or MISSING_TOOL, or the JSON parser's own error for text that is no JSON.
export function parseDocumentPayload(text: string, fallbackToolId?: string): DocumentPayload {
  const source: unknown = JSON.parse(text);
  if (!isBag(source)) throw new Error(INVALID_PAYLOAD);
  const payload = newDocumentPayload(readTool(source, fallbackToolId));
  copyTexts(payload, source, PAYLOAD_TEXT_KEYS);
  copyNumbers(payload, source, PAYLOAD_NUMBER_KEYS);
  payload.language = readLanguage(source.language) ?? payload.language;
  for (const key of PARTY_KEYS) payload[key] = readParty(source[key]);
  payload.items = readItems(source.items);
  payload.margin = readMargin(source.margin);
  return payload;
}
