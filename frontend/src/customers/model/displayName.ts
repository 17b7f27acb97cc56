// The name a customer is shown under: records made by the AI intake may lack a company.
import type { CustomerRecord } from "../api/types";

export const UNNAMED_CUSTOMER = "未命名客户";

const nameFields = ["company", "contactName", "email", "phone", "coreProduct"] as const;

export function customerDisplayName(customer: CustomerRecord): string {
  for (const field of nameFields) {
    const value = (customer[field] ?? "").trim();
    if (value !== "") {
      return value;
    }
  }
  return UNNAMED_CUSTOMER;
}
