import { describe, expect, it } from "vitest";

import { CONTACT_FORM_FIELDS, contactFieldsOf, contactFormProblem, contactFormRecord } from "./contactForm";
import { CONTACT_FIELDS } from "../model/newCustomerRecord";
import { customerWith } from "../testing/customer";

const now = new Date("2026-07-28T02:00:00.000Z");

describe("the contact form", () => {
  it("offers every contact field once", () => {
    expect(CONTACT_FORM_FIELDS.map((spec) => spec.field).sort()).toEqual([...CONTACT_FIELDS].sort());
  });

  it.each<[string, string]>([
    ["", "请填写公司名称"],
    [" \t ", "请填写公司名称"],
    ["Atlas", ""],
  ])("company %j gives %j", (company, problem) => {
    expect(contactFormProblem({ ...contactFieldsOf(null), company })).toBe(problem);
  });

  it("makes a new customer from the fields, as typed", () => {
    const fields = { ...contactFieldsOf(null), company: " Atlas ", email: "lena@atlas.example" };
    const record = contactFormRecord(null, fields, now);
    expect(record.company).toBe(" Atlas ");
    expect(record.stage).toBe("待分析");
    expect(record.createdAt).toBe("2026-07-28T02:00:00.000Z");
    expect(record.id).toMatch(/^[0-9a-f-]{36}$/);
  });

  it("changes only the contact card of an existing customer", () => {
    const existing = customerWith("atlas", { company: "Atlas", stage: "已报价", dealProbability: 48 });
    const record = contactFormRecord(existing, { ...contactFieldsOf(existing), phone: "+49 1" }, now);
    expect(record).toEqual({ ...existing, phone: "+49 1", updatedAt: now.toISOString() });
  });
});
