// The contact form: its fields in order, the check before saving and the record it saves.
import type { CustomerRecord } from "../api/types";
import { CONTACT_FIELDS, newCustomerRecord } from "../model/newCustomerRecord";
import type { ContactField, CustomerContactFields } from "../model/newCustomerRecord";

export interface ContactFieldSpec {
  field: ContactField;
  label: string;
  width: "single" | "double" | "full";
  lines?: number;
}

export const CONTACT_FORM_FIELDS: readonly ContactFieldSpec[] = [
  { field: "company", label: "公司名称", width: "double" },
  { field: "country", label: "国家/地区", width: "single" },
  { field: "contactName", label: "联系人", width: "single" },
  { field: "jobTitle", label: "职位", width: "single" },
  { field: "phone", label: "手机/电话", width: "single" },
  { field: "email", label: "邮箱", width: "single" },
  { field: "whatsapp", label: "WhatsApp", width: "single" },
  { field: "wechat", label: "微信", width: "single" },
  { field: "alibabaAccount", label: "国际站账号", width: "single" },
  { field: "source", label: "客户来源", width: "single" },
  { field: "website", label: "公司网站", width: "single" },
  { field: "address", label: "公司地址", width: "full" },
  { field: "notes", label: "备注", width: "full", lines: 2 },
];

export const COMPANY_REQUIRED = "请填写公司名称";

export function contactFieldsOf(customer: CustomerRecord | null): CustomerContactFields {
  const fields = {} as CustomerContactFields;
  for (const field of CONTACT_FIELDS) {
    fields[field] = customer?.[field] ?? "";
  }
  return fields;
}

// The message that stops the save, or "" when the form may be saved.
export function contactFormProblem(fields: CustomerContactFields): string {
  return fields.company.trim() === "" ? COMPANY_REQUIRED : "";
}

// Saved as typed: an existing customer keeps everything but its contact card.
export function contactFormRecord(
  existing: CustomerRecord | null,
  fields: CustomerContactFields,
  now: Date,
): CustomerRecord {
  if (!existing) {
    return newCustomerRecord(fields, now);
  }
  return { ...existing, ...fields, updatedAt: now.toISOString() };
}
