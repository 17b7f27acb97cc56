import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";
import { customerDisplayName } from "./displayName";

describe("customerDisplayName", () => {
  it.each<[string, Partial<CustomerRecord>, string]>([
    ["the company first", { company: "Atlas", contactName: "Lena", email: "a@b" }, "Atlas"],
    ["the contact without a company", { company: "  ", contactName: "Lena" }, "Lena"],
    ["the e-mail next", { email: "lena@atlas.example", phone: "+49" }, "lena@atlas.example"],
    ["the phone next", { phone: "+49 40 555", coreProduct: "箱" }, "+49 40 555"],
    ["the core product last", { coreProduct: "折叠收纳箱" }, "折叠收纳箱"],
    ["trimmed", { company: "  Atlas Home  " }, "Atlas Home"],
    ["the placeholder when all are blank", { company: "\t", notes: "有备注" }, "未命名客户"],
    ["emoji and right-to-left text kept", { company: "🌟 شركة النور" }, "🌟 شركة النور"],
  ])("%s", (_name, fields, name) => {
    expect(customerDisplayName({ ...blankCustomer("c"), ...fields })).toBe(name);
  });

  it("tolerates a record that lacks the name fields", () => {
    const partial = { id: "x", coreProduct: "灯" } as unknown as CustomerRecord;
    expect(customerDisplayName(partial)).toBe("灯");
  });
});
