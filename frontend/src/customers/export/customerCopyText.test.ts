import { describe, expect, it } from "vitest";

import { customerCopyText } from "./customerCopyText";
import { customerWith } from "../testing/customer";

describe("customerCopyText", () => {
  it("lists every filled-in detail in order", () => {
    const customer = customerWith("atlas", {
      company: "Atlas Home GmbH",
      country: "德国",
      contactName: "Lena Hoffmann",
      jobTitle: "采购经理",
      phone: "+49 30 1234",
      email: "lena@atlas.example",
      whatsapp: "+49 170 1234",
      wechat: "lena_wx",
      alibabaAccount: "atlas-de",
      address: "Berlin",
      notes: "never copied",
    });
    expect(customerCopyText(customer)).toBe(
      [
        "公司名称：Atlas Home GmbH",
        "国家/地区：德国",
        "联系人：Lena Hoffmann / 采购经理",
        "电话：+49 30 1234",
        "邮箱：lena@atlas.example",
        "WhatsApp：+49 170 1234",
        "微信：lena_wx",
        "国际站账号：atlas-de",
        "地址：Berlin",
      ].join("\n"),
    );
  });

  it.each<[string, Parameters<typeof customerWith>[1], string]>([
    ["a contact without a title", { contactName: "Lena" }, "联系人：Lena"],
    ["a title without a contact is left out", { jobTitle: "采购经理", email: "a@b.example" }, "邮箱：a@b.example"],
    ["an empty record copies nothing", {}, ""],
    ["emoji and right-to-left text pass unchanged", { company: "🌟 شركة النور" }, "公司名称：🌟 شركة النور"],
  ])("%s", (_name, fields, text) => {
    expect(customerCopyText(customerWith("x", fields))).toBe(text);
  });
});
