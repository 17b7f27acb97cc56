import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";
import { searchCustomers } from "./customerSearch";

const customer = (id: string, fields: Partial<CustomerRecord>): CustomerRecord => ({
  ...blankCustomer(id),
  ...fields,
});

const book = [
  customer("c-anna", { company: "Anna Trading", contactName: "Lee" }),
  customer("c-lee", { company: "Lee Supplies", contactName: "Annabel" }),
  customer("c-wa", { company: "Gulf Traders", whatsapp: "+86 138-0013 8000" }),
  customer("c-phone", { company: "Phone Only", phone: "138 0013 8000" }),
  customer("c-wide", { company: "ＡＣＭＥ　Tools", email: "Sales@Acme.example" }),
  customer("c-exact", { company: "anna" }),
];

describe("searchCustomers", () => {
  it.each([
    ["equal before starts-with, whatever the list position", "anna", ["c-exact", "c-anna", "c-lee"]],
    ["digits behind a country code, spaces and dashes", "138", ["c-phone", "c-wa"]],
    ["spaced digits compared by digits alone", "138 0013 8000", ["c-phone", "c-wa"]],
    ["full-width text is folded (NFKC)", "acme tools", ["c-wide"]],
    ["e-mail in any case", "SALES@acme", ["c-wide"]],
    ["id", "c-wa", ["c-wa"]],
    ["ties keep list order", "trad", ["c-anna", "c-wa"]],
    ["empty query", "", []],
    ["spaces only", "   ", []],
    ["no match", "zzz", []],
  ])("%s", (_case, query, ids) => {
    expect(searchCustomers(query, book).map((found) => found.id)).toEqual(ids);
  });

  it("returns at most eight, the first eight in list order on a tie", () => {
    const many = Array.from({ length: 12 }, (_, i) => customer(`m${i}`, { company: `Maple ${i}` }));
    expect(searchCustomers("maple", many).map((found) => found.id)).toEqual(
      ["m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"],
    );
  });

  it("ranks a digits-only query inside the stored number after one at its start", () => {
    const found = searchCustomers("0013", [
      customer("inside", { phone: "+86 138 0013 8000" }),
      customer("start", { phone: "0013 5555" }),
    ]);
    expect(found.map((c) => c.id)).toEqual(["start", "inside"]);
  });
});
