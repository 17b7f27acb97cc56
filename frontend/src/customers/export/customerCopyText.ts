// The text "复制客户资料" puts on the clipboard: one line per filled-in contact detail.
import type { CustomerRecord } from "../api/types";

type Line = [label: string, value: (customer: CustomerRecord) => string];

const contactName = (customer: CustomerRecord) =>
  customer.jobTitle ? `${customer.contactName} / ${customer.jobTitle}` : customer.contactName;

const lines: readonly Line[] = [
  ["公司名称", (c) => c.company],
  ["国家/地区", (c) => c.country],
  ["联系人", (c) => (c.contactName ? contactName(c) : "")],
  ["电话", (c) => c.phone],
  ["邮箱", (c) => c.email],
  ["WhatsApp", (c) => c.whatsapp],
  ["微信", (c) => c.wechat],
  ["国际站账号", (c) => c.alibabaAccount],
  ["地址", (c) => c.address],
];

export function customerCopyText(customer: CustomerRecord): string {
  return lines
    .map(([label, value]) => [label, value(customer) ?? ""] as const)
    .filter(([, value]) => value !== "")
    .map(([label, value]) => `${label}：${value}`)
    .join("\n");
}
