import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { MemoryStorage } from "../../foundation/storage/memoryStorage";
import { SELLER_PROFILE_KEY } from "../../foundation/storage/keys";
import { blankProduct } from "../../products";
import type { DocumentRecord } from "../api/types";
import { customerWith } from "../../customers/testing/customer";
import { capturedStatus, failedCapture, idleCapture, savingCapture } from "../lookups/captureStatus";
import { newDocumentPayload } from "../model/payload";
import { numberFromText } from "./components/numberText";
import { editorReducer, initialEditorState, startSection, type EditorAction } from "./editorState";
import { LOAD_FAILED, openDocument, type OpenRequest } from "./openDocument";
import { encodedType, fittedSize, pictureFileProblem } from "./pictures";
import { readSellerProfile, withSellerProfile, writeSellerProfile } from "./sellerProfile";

const run = (actions: EditorAction[], tool: Parameters<typeof newDocumentPayload>[0] = "quotation") =>
  actions.reduce(editorReducer, initialEditorState(newDocumentPayload(tool, "2025-03-14"), false));

describe("lookups in the editor state", () => {
  const atlas = customerWith("atlas", {
    company: "Atlas Home GmbH",
    address: "Hafenstraße 1",
    contactName: "Lena",
    email: "lena@atlas.example",
    phone: "",
    whatsapp: "+49 151 000",
  });
  const blankBuyer = newDocumentPayload("quotation").buyer;
  const captured: EditorAction = {
    type: "capture",
    capture: capturedStatus({ kind: "created", includedQuote: true }),
    buyer: blankBuyer,
  };

  it("a chosen customer fills the party, the WhatsApp number standing in for a missing phone", () => {
    const state = run([{ type: "pickParty", party: "consignee", customer: atlas }], "packing-list");
    expect(state.document.consignee).toEqual({
      customerId: "atlas",
      company: "Atlas Home GmbH",
      address: "Hafenstraße 1",
      contact: "Lena",
      email: "lena@atlas.example",
      phone: "+49 151 000",
    });
    expect(state.saved).toBe(false);
    const withPhone = run([{ type: "pickParty", party: "buyer", customer: { ...atlas, phone: "030 1234" } }]);
    expect(withPhone.document.buyer.phone).toBe("030 1234");
  });

  it("a chosen product fills only its own line", () => {
    const before = run([{ type: "addItem" }]);
    const product = { ...blankProduct("p-9", ""), sku: "BOX-9", moq: 500, unitsPerCarton: 48 };
    const after = editorReducer(before, { type: "pickProduct", id: "item-2", product, picture: "data:image/jpeg;base64,AA" });
    expect(after.document.items[0]).toBe(before.document.items[0]);
    expect(after.document.items[1]).toMatchObject({
      id: "item-2",
      productId: "p-9",
      sku: "BOX-9",
      quantity: 500,
      packages: 11,
      imageDataUrl: "data:image/jpeg;base64,AA",
    });
  });

  it.each<[string, EditorAction, "idle" | "created"]>([
    ["typing a buyer field", { type: "party", party: "buyer", key: "email", value: "x@y.example" }, "idle"],
    ["choosing a buyer", { type: "pickParty", party: "buyer", customer: atlas }, "idle"],
    ["an AI fill with a buyer", { type: "recognized", fields: { buyer: { company: "Solis" } } }, "idle"],
    ["typing a seller field", { type: "party", party: "seller", key: "email", value: "x@y.example" }, "created"],
    ["an AI fill without a buyer", { type: "recognized", fields: { notes: "n" } }, "created"],
    ["editing a line", { type: "item", id: "item-1", key: "quantity", value: 3 }, "created"],
  ])("%s leaves the capture %s, still captured once", (_case, action, state) => {
    const after = run([captured, action]);
    expect(after.capture).toMatchObject({ state, capturedOnce: true });
    if (state === "idle") expect(after.capture.message).toBe("");
  });

  // A customer was stored in every case, so the button knows it captured once.
  it.each<[string, EditorAction[], "idle" | "saving" | "created", string]>([
    ["answered for the buyer as shown", [], "created", "已存入客户及报价记录"],
    ["answered after the buyer was typed in", [{ type: "party", party: "buyer", key: "company", value: "Atlas" }], "idle", ""],
    ["answered after another buyer was chosen", [{ type: "pickParty", party: "buyer", customer: atlas }], "idle", ""],
    ["answered while the buyer is typed back as it was", [
      { type: "party", party: "buyer", key: "company", value: "A" },
      { type: "party", party: "buyer", key: "company", value: "" },
    ], "created", "已存入客户及报价记录"],
    [
      "answered while a capture of the edited buyer runs",
      [
        { type: "party", party: "buyer", key: "company", value: "Atlas" },
        { type: "capture", capture: savingCapture(idleCapture()), buyer: { ...blankBuyer, company: "Atlas" } },
      ],
      "saving",
      "",
    ],
  ])("a capture %s", (_case, between, state, message) => {
    const saving: EditorAction = { type: "capture", capture: savingCapture(idleCapture()), buyer: blankBuyer };
    const after = run([saving, ...between, captured]);
    expect(after.capture).toEqual({ state, message, capturedOnce: true });
  });

  it("a failed capture answered after the buyer was edited leaves the button idle", () => {
    const typed: EditorAction = { type: "party", party: "buyer", key: "company", value: "Atlas" };
    const failed: EditorAction = {
      type: "capture",
      capture: failedCapture(idleCapture(), new Error("database is locked")),
      buyer: blankBuyer,
    };
    expect(run([typed, failed]).capture).toEqual({ state: "idle", message: "", capturedOnce: false });
    expect(run([failed]).capture).toEqual({ state: "error", message: "database is locked", capturedOnce: false });
  });

  it("an AI fill marks the document unsaved", () => {
    const after = run([{ type: "recognized", fields: { incoterm: "CIF" } }]);
    expect(after).toMatchObject({ saved: false, document: { incoterm: "CIF" } });
  });
});

describe("editor state", () => {
  it.each<[Parameters<typeof startSection>[0], string]>([
    ["packing-list", "items"],
    ["margin-guard", "costs"],
    ["sales-contract", "basic"],
  ])("a %s window opens on %s", (tool, section) => {
    expect(startSection(tool)).toBe(section);
  });

  it("gives a line added after deleting item-2 of three the id item-2 again", () => {
    const state = run([{ type: "addItem" }, { type: "addItem" }, { type: "deleteItem", id: "item-2" }, { type: "addItem" }]);
    expect(state.document.items.map((item) => item.id)).toEqual(["item-1", "item-3", "item-2"]);
  });

  it("never deletes the last line", () => {
    const state = run([{ type: "deleteItem", id: "item-1" }]);
    expect(state.document.items).toHaveLength(1);
    expect(state.saved).toBe(true);
  });

  it("keeps untouched lines as they were", () => {
    const before = run([{ type: "addItem" }]);
    const after = editorReducer(before, { type: "item", id: "item-2", key: "quantity", value: 5 });
    expect(after.document.items[0]).toBe(before.document.items[0]);
    expect(after.document.items[1].quantity).toBe(5);
    expect(after.saved).toBe(false);
  });

  it("forgets the picked customer when a party field is typed, and counts seller edits", () => {
    const picked = run([
      { type: "replace", document: { ...newDocumentPayload("quotation"), buyer: { ...newDocumentPayload("quotation").buyer, customerId: "c1" } } },
    ]);
    const typed = editorReducer(picked, { type: "party", party: "buyer", key: "company", value: "X" });
    expect(typed.document.buyer).toEqual({ company: "X", address: "", contact: "", email: "", phone: "" });
    expect(typed.sellerEdits).toBe(picked.sellerEdits);
    const seller = editorReducer(typed, { type: "party", party: "seller", key: "phone", value: "1" });
    const logo = editorReducer(seller, { type: "field", key: "logoDataUrl", value: "data:image/png;base64,AA" });
    expect([seller.sellerEdits, logo.sellerEdits]).toEqual([typed.sellerEdits + 1, typed.sellerEdits + 2]);
  });

  it("an opened record is saved and not a seller edit", () => {
    const opened = run([{ type: "opened", document: newDocumentPayload("quotation"), saved: true, status: "" }]);
    expect(opened).toMatchObject({ saved: true, loading: false, sellerEdits: 0 });
  });
});

describe("seller profile", () => {
  let storage: MemoryStorage;
  beforeEach(() => {
    storage = new MemoryStorage();
    vi.stubGlobal("window", { localStorage: storage });
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each<[string, string | null]>([
    ["missing", null],
    ["not JSON", "{"],
    ["a seller field that is no text", JSON.stringify({ seller: { company: 1, address: "", contact: "", email: "", phone: "" }, logoDataUrl: "" })],
    ["no logo text", JSON.stringify({ seller: { company: "", address: "", contact: "", email: "", phone: "" } })],
  ])("%s counts as no profile", (_name, text) => {
    if (text !== null) storage.setItem(SELLER_PROFILE_KEY, text);
    expect(readSellerProfile()).toBeNull();
  });

  it("round-trips and is applied to a new document as a copy", () => {
    const seller = { customerId: "c7", company: "Seller", address: "A", contact: "C", email: "e", phone: "p" };
    expect(writeSellerProfile({ seller, logoDataUrl: "data:x" })).toBe(true);
    const profile = readSellerProfile();
    expect(profile).toEqual({ seller, logoDataUrl: "data:x" });
    const document = withSellerProfile(newDocumentPayload("quotation"), profile);
    expect(document.seller).toEqual(seller);
    expect(document.seller).not.toBe(profile!.seller);
    expect(document.logoDataUrl).toBe("data:x");
  });

  it("reports a refused write", () => {
    storage.failWrites = true;
    expect(writeSellerProfile({ seller: newDocumentPayload("quotation").seller, logoDataUrl: "" })).toBe(false);
  });
});

describe("pictures", () => {
  it.each<[string, { type: string; size: number }, string | null]>([
    ["a PDF", { type: "application/pdf", size: 10 }, "请选择图片文件"],
    ["no type", { type: "", size: 10 }, "请选择图片文件"],
    ["12,000,000 bytes", { type: "image/jpeg", size: 12_000_000 }, "图片不能超过 10 MB"],
    ["exactly 10 MiB", { type: "image/png", size: 10_485_760 }, null],
  ])("%s", (_name, file, problem) => {
    expect(pictureFileProblem(file)).toBe(problem);
  });

  it.each<[Parameters<typeof fittedSize>[0], number, number, [number, number]]>([
    ["logo", 3000, 3000, [480, 480]],
    ["product", 500, 300, [500, 300]],
    ["product", 4000, 1000, [1000, 250]],
    ["logo", 5000, 1, [1200, 1]],
  ])("a %s of %d × %d becomes %j", (kind, width, height, size) => {
    const fitted = fittedSize(kind, width, height);
    expect([fitted.width, fitted.height]).toEqual(size);
  });

  it.each<[Parameters<typeof encodedType>[0], string, string]>([
    ["logo", "image/jpeg", "image/png"],
    ["product", "image/png", "image/png"],
    ["product", "image/webp", "image/jpeg"],
  ])("a %s from %s is kept as %s", (kind, source, type) => {
    expect(encodedType(kind, source)).toBe(type);
  });
});

describe("openDocument", () => {
  const record = (changes: Partial<DocumentRecord>): DocumentRecord => ({
    id: "r1",
    version: 2,
    toolId: "quotation",
    documentNumber: "",
    customerId: "",
    customerName: "",
    currency: "USD",
    amount: 0,
    status: "草稿",
    payload: JSON.stringify({ ...newDocumentPayload("quotation"), notes: "kept" }),
    createdAt: "",
    updatedAt: "u",
    ...changes,
  });
  const request = (changes: Partial<OpenRequest>): OpenRequest => ({
    toolId: "quotation",
    recordId: "",
    sourceRecordId: "",
    relationType: "",
    ...changes,
  });

  it("opens a record as saved with its provenance", async () => {
    const stored = record({ sourceDocumentId: "s0", relationType: "duplicate" });
    const result = await openDocument(request({ recordId: "r1" }), async () => stored);
    expect(result).toMatchObject({ existing: stored, saved: true, provenance: { sourceDocumentId: "s0", relationType: "duplicate" } });
    expect(result!.document!.notes).toBe("kept");
  });

  it("derives a proforma invoice, unsaved, with the provenance", async () => {
    const result = await openDocument(
      request({ toolId: "proforma-invoice", sourceRecordId: "r1", relationType: "conversion" }),
      async () => record({}),
    );
    expect(result).toMatchObject({ saved: false, provenance: { sourceDocumentId: "r1", relationType: "conversion" } });
    expect(result!.existing).toBeUndefined();
    expect(result!.document).toMatchObject({ toolId: "proforma-invoice", notes: "kept" });
  });

  it.each<[string, Partial<OpenRequest>, () => Promise<DocumentRecord>, string]>([
    ["an unreadable payload", { recordId: "r1" }, async () => record({ payload: "[]" }), "单据记录格式无效"],
    ["the host's refusal", { recordId: "r1" }, () => Promise.reject(new Error("document record not found")), "document record not found"],
    ["a failure without text", { sourceRecordId: "r1", relationType: "duplicate" }, () => Promise.reject(new Error("")), LOAD_FAILED],
    ["a refused derivation", { toolId: "packing-list", sourceRecordId: "r1", relationType: "duplicate" }, async () => record({}), "Duplicate target must match source tool"],
  ])("leaves the new document on %s", async (_name, changes, get, message) => {
    expect(await openDocument(request(changes), get)).toEqual({ saved: true, status: message });
  });

  it.each<[string, Partial<OpenRequest>]>([
    ["a new document", {}],
    ["a margin guard with a record", { toolId: "margin-guard", recordId: "r1" }],
    ["a source without relation", { sourceRecordId: "r1" }],
  ])("reads nothing for %s", async (_name, changes) => {
    const get = vi.fn();
    expect(await openDocument(request(changes), get)).toBeNull();
    expect(get).not.toHaveBeenCalled();
  });
});

describe("number fields", () => {
  it.each<[string, number]>([
    ["12.5", 12.5],
    ["", 0],
    ["  ", 0],
    ["-3", -3],
    ["1e3", 1000],
    ["1e999", 0],
    ["abc", 0],
    ["NaN", 0],
  ])("%j reads as %d", (text, value) => {
    expect(numberFromText(text)).toBe(value);
  });
});
