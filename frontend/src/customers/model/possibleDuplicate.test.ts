import { describe, expect, it } from "vitest";

import { matchKey, phoneKey, possibleDuplicate } from "./possibleDuplicate";
import { customerWith } from "../testing/customer";

const book = [
  customerWith("atlas", { company: "Atlas Home GmbH", email: "lena@atlas.example", phone: "+49 40 5550 1820" }),
  customerWith("solis", { company: "Solis Import LLC", email: "", phone: "" }),
];

const candidate = (fields: Partial<Parameters<typeof customerWith>[1]>) => customerWith("new", fields);

describe("matchKey and phoneKey", () => {
  it.each<[string, string]>([
    ["  Atlas   Home\tGmbH ", "atlas home gmbh"],
    ["ＡＴＬＡＳ", "atlas"],
    ["", ""],
  ])("%j keys as %j", (text, key) => {
    expect(matchKey(text)).toBe(key);
  });

  it("keeps only the digits of a phone number, full-width ones included", () => {
    expect(phoneKey("+49 (40) 5550-1820")).toBe("494055501820");
    expect(phoneKey("１２３")).toBe("123");
  });
});

describe("possibleDuplicate", () => {
  it.each<[string, Parameters<typeof customerWith>[1], string | null]>([
    ["the same company, spaced and cased differently", { company: " atlas  HOME gmbh" }, "atlas"],
    ["the same e-mail", { company: "Other", email: "LENA@atlas.example " }, "atlas"],
    ["the same phone digits", { phone: "(+49) 40-5550-1820" }, "atlas"],
    ["nothing shared", { company: "Orion Retail", email: "x@orion.example", phone: "+971 4 555 0000" }, null],
    ["blank fields never match blank fields", { company: "", email: "", phone: "" }, null],
    ["a short phone number is no evidence", { phone: "1820" }, null],
  ])("%s", (_name, fields, id) => {
    expect(possibleDuplicate(candidate(fields), book)?.id ?? null).toBe(id);
  });

  it("does not match a customer with itself", () => {
    expect(possibleDuplicate(book[0]!, book)).toBeNull();
  });
});
