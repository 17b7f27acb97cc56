// The editor window's state and every change to it. Edits keep the identity of untouched lines
// so that only the changed row of a long table renders again.
import type { CustomerRecord } from "../../customers";
import type { DocumentRecord } from "../api/types";
import type { ProductRecord } from "../../products";
import { appliedRecognition } from "../lookups/applyRecognition";
import { idleCapture, type CaptureStatus } from "../lookups/captureStatus";
import { lineFromProduct } from "../lookups/lineFromProduct";
import { partyFromCustomer } from "../lookups/partyFromCustomer";
import { firstFreeItemId } from "../model/itemIds";
import {
  defaultItem,
  PARTY_TEXT_KEYS,
  type DocumentPayload,
  type Item,
  type MarginKey,
  type Party,
  type PartyKey,
} from "../model/payload";
import type { Provenance } from "../model/record";
import type { DocumentSection, DocumentToolId } from "../model/tools";
import type { ExportFormat } from "../export/exporter";

export interface PendingExport {
  format: ExportFormat;
  warnings: string[];
}

export interface EditorState {
  document: DocumentPayload;
  section: DocumentSection;
  saved: boolean;
  existing: DocumentRecord | null;
  provenance: Provenance | null;
  status: string;
  pictureMessage: string;
  loading: boolean;
  saving: boolean;
  exporting: boolean;
  pendingExport: PendingExport | null;
  // The buyer column's capture button.
  capture: CaptureStatus;
  // Counts changes of the seller or the logo made in this window (not by opening a record),
  // so the seller profile is written only for those.
  sellerEdits: number;
}

export type PayloadTextKey = {
  [K in keyof DocumentPayload]: DocumentPayload[K] extends string ? K : never;
}[keyof DocumentPayload];
export type PayloadNumberKey = "freight" | "insurance" | "otherCharges";
export type PartyTextKey = Exclude<keyof Party, "customerId">;
export type ItemKey = Exclude<keyof Item, "id" | "productId">;

export type EditorAction =
  | { type: "field"; key: PayloadTextKey | PayloadNumberKey; value: string | number }
  | { type: "party"; party: PartyKey; key: PartyTextKey; value: string }
  | { type: "item"; id: string; key: ItemKey; value: string | number }
  | { type: "addItem" }
  | { type: "deleteItem"; id: string }
  | { type: "margin"; key: MarginKey; value: number }
  | { type: "replace"; document: DocumentPayload }
  | { type: "pickParty"; party: PartyKey; customer: CustomerRecord }
  // `picture` is the product's thumbnail, or "" to keep the line's picture.
  | { type: "pickProduct"; id: string; product: ProductRecord; picture: string }
  | { type: "recognized"; fields: Record<string, unknown> }
  // `buyer` is the buyer the capture was started for: a status for another buyer is not shown.
  | { type: "capture"; capture: CaptureStatus; buyer: Party }
  | { type: "opened"; document?: DocumentPayload; existing?: DocumentRecord; provenance?: Provenance; saved: boolean; status: string }
  | { type: "section"; section: DocumentSection }
  | { type: "status"; message: string }
  | { type: "picture"; message: string }
  | { type: "busy"; saving?: boolean; exporting?: boolean }
  // `document` is what was saved: the editor counts as saved only if it still shows it.
  | { type: "saved"; record: DocumentRecord | null; document: DocumentPayload; message?: string }
  | { type: "pendingExport"; pending: PendingExport | null };

export function startSection(toolId: DocumentToolId): DocumentSection {
  if (toolId === "packing-list") return "items";
  if (toolId === "margin-guard") return "costs";
  return "basic";
}

export function initialEditorState(document: DocumentPayload, loading: boolean): EditorState {
  return {
    document,
    section: startSection(document.toolId),
    saved: true,
    existing: null,
    provenance: null,
    status: "",
    pictureMessage: "",
    loading,
    saving: false,
    exporting: false,
    pendingExport: null,
    capture: idleCapture(),
    sellerEdits: 0,
  };
}

function edited(state: EditorState, document: DocumentPayload, sellerChanged = false): EditorState {
  // Another buyer than the one captured: the button's last message no longer applies.
  const buyerChanged = document.buyer !== state.document.buyer;
  return {
    ...state,
    document,
    saved: false,
    sellerEdits: sellerChanged ? state.sellerEdits + 1 : state.sellerEdits,
    capture: buyerChanged ? idleCapture(state.capture) : state.capture,
  };
}

function editParty(document: DocumentPayload, key: PartyKey, field: PartyTextKey, value: string): DocumentPayload {
  // A typed party is no longer the customer it was picked from.
  const { customerId: _dropped, ...party } = document[key];
  return { ...document, [key]: { ...party, [field]: value } };
}

function editItem(document: DocumentPayload, id: string, key: ItemKey, value: string | number): DocumentPayload {
  return { ...document, items: document.items.map((item) => (item.id === id ? { ...item, [key]: value } : item)) };
}

function fillItem(document: DocumentPayload, id: string, product: ProductRecord, picture: string): DocumentPayload {
  return {
    ...document,
    items: document.items.map((item) => (item.id === id ? lineFromProduct(item, product, picture) : item)),
  };
}

function deleteItem(document: DocumentPayload, id: string): DocumentPayload {
  if (document.items.length <= 1) return document;
  return { ...document, items: document.items.filter((item) => item.id !== id) };
}

function applyEdit(state: EditorState, action: EditorAction): EditorState {
  const document = state.document;
  switch (action.type) {
    case "field":
      return edited(state, { ...document, [action.key]: action.value }, action.key === "logoDataUrl");
    case "party":
      return edited(state, editParty(document, action.party, action.key, action.value), action.party === "seller");
    case "item":
      return edited(state, editItem(document, action.id, action.key, action.value));
    case "addItem":
      return edited(state, { ...document, items: [...document.items, defaultItem(firstFreeItemId(document.items))] });
    case "deleteItem": {
      const next = deleteItem(document, action.id);
      return next === document ? state : edited(state, next);
    }
    case "margin":
      return edited(state, { ...document, margin: { ...document.margin, [action.key]: action.value } });
    case "pickParty":
      return edited(state, { ...document, [action.party]: partyFromCustomer(action.customer) }, action.party === "seller");
    case "pickProduct":
      return edited(state, fillItem(document, action.id, action.product, action.picture));
    case "recognized": {
      const next = appliedRecognition(document, action.fields);
      return edited(state, next, next.seller !== document.seller);
    }
    case "replace": {
      const next = action.document;
      const sellerChanged = next.seller !== document.seller || next.logoDataUrl !== document.logoDataUrl;
      return edited(state, next, sellerChanged);
    }
    default:
      return state;
  }
}

function sameParty(a: Party, b: Party): boolean {
  return a.customerId === b.customerId && PARTY_TEXT_KEYS.every((key) => a[key] === b[key]);
}

// A capture answered after the buyer was edited would report the edited buyer as stored; the
// button stays idle instead, knowing only that a customer was stored once.
function captureFor(state: EditorState, capture: CaptureStatus, buyer: Party): CaptureStatus {
  if (sameParty(buyer, state.document.buyer)) return capture;
  return { ...state.capture, capturedOnce: state.capture.capturedOnce || capture.capturedOnce };
}

export function editorReducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.type) {
    case "opened":
      return {
        ...state,
        document: action.document ?? state.document,
        existing: action.existing ?? null,
        provenance: action.provenance ?? null,
        saved: action.saved,
        status: action.status,
        loading: false,
      };
    case "section":
      return { ...state, section: action.section };
    case "status":
      return { ...state, status: action.message };
    case "picture":
      return { ...state, pictureMessage: action.message };
    case "busy":
      return { ...state, saving: action.saving ?? state.saving, exporting: action.exporting ?? state.exporting };
    case "saved":
      return {
        ...state,
        existing: action.record ?? state.existing,
        saved: state.saved || state.document === action.document,
        status: action.message ?? state.status,
      };
    case "pendingExport":
      return { ...state, pendingExport: action.pending };
    case "capture":
      return { ...state, capture: captureFor(state, action.capture, action.buyer) };
    default:
      return applyEdit(state, action);
  }
}
