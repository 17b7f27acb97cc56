// Laying the fields the AI recognised over the document. The host has already dropped keys it
// does not know and values of the wrong kind; what is left is merged as it stands.
import { defaultItem, PARTY_KEYS, type DocumentPayload, type Item, type Party } from "../model/payload";

type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);

// A recognised party is no longer the customer the current one was picked from.
function recognisedParty(current: Party, given: Fields): Party {
  const { customerId: _dropped, ...party } = { ...current, ...given } as Party;
  return party;
}

function recognisedItems(given: unknown[]): Item[] {
  return given.map((line, index) => {
    const id = `item-${index + 1}`;
    return { ...defaultItem(id), ...(isObject(line) ? line : {}), id } as Item;
  });
}

export function appliedRecognition(document: DocumentPayload, fields: Fields): DocumentPayload {
  const next: Record<string, unknown> = { ...document };
  for (const [key, value] of Object.entries(fields)) {
    // The window's tool is fixed, and keys the document does not have are never added.
    if (key === "toolId" || !Object.hasOwn(document, key)) continue;
    if ((PARTY_KEYS as readonly string[]).includes(key)) {
      if (isObject(value)) next[key] = recognisedParty(document[key as keyof Pick<DocumentPayload, "seller">], value);
    } else if (key === "margin") {
      if (isObject(value)) next.margin = { ...document.margin, ...value };
    } else if (key === "items") {
      if (Array.isArray(value) && value.length > 0) next.items = recognisedItems(value);
    } else {
      next[key] = value;
    }
  }
  return next as unknown as DocumentPayload;
}
