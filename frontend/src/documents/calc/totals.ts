// Line amounts and the money totals of a document. The currency is a label only: nothing is
// ever converted.
import type { DocumentPayload, Item } from "../model/payload";
import { clamped, roundMoney } from "./numbers";

export interface DocumentTotals {
  subtotal: number;
  freight: number;
  insurance: number;
  otherCharges: number;
  grandTotal: number;
}

export function lineAmount(item: Pick<Item, "quantity" | "unitPrice">): number {
  return roundMoney(clamped(item.quantity) * clamped(item.unitPrice));
}

export function computeDocumentTotals(
  items: readonly Pick<Item, "quantity" | "unitPrice">[],
  document: Pick<DocumentPayload, "freight" | "insurance" | "otherCharges">,
): DocumentTotals {
  let sum = 0;
  for (const item of items) sum += lineAmount(item);
  const subtotal = roundMoney(sum);
  const freight = clamped(document.freight);
  const insurance = clamped(document.insurance);
  const otherCharges = clamped(document.otherCharges);
  return {
    subtotal,
    freight: roundMoney(freight),
    insurance: roundMoney(insurance),
    otherCharges: roundMoney(otherCharges),
    grandTotal: roundMoney(subtotal + freight + insurance + otherCharges),
  };
}
