// Packing totals: cartons, quantity, cubic metres and weights, rounded after every line.
import type { Item } from "../model/payload";
import { clamped, finite, roundMeasure } from "./numbers";

export interface PackingTotals {
  packages: number;
  quantity: number;
  cbm: number;
  netWeightKg: number;
  grossWeightKg: number;
}

type PackingLine = Pick<
  Item,
  "packages" | "quantity" | "lengthCm" | "widthCm" | "heightCm" | "netWeightKg" | "grossWeightKg"
>;

const CM3_PER_M3 = 1_000_000;

// The line's own figure as the table shows it: not clamped, so a wrong sign stays visible.
export function lineCbm(item: Pick<Item, "packages" | "lengthCm" | "widthCm" | "heightCm">): number {
  return (finite(item.packages) * finite(item.lengthCm) * finite(item.widthCm) * finite(item.heightCm)) / CM3_PER_M3;
}

export function computePackingTotals(items: readonly PackingLine[]): PackingTotals {
  const totals: PackingTotals = { packages: 0, quantity: 0, cbm: 0, netWeightKg: 0, grossWeightKg: 0 };
  for (const item of items) {
    const p = clamped(item.packages);
    totals.packages += p;
    totals.quantity += clamped(item.quantity);
    const volume = p * clamped(item.lengthCm) * clamped(item.widthCm) * clamped(item.heightCm);
    totals.cbm = roundMeasure(totals.cbm + volume / CM3_PER_M3);
    totals.netWeightKg = roundMeasure(totals.netWeightKg + p * clamped(item.netWeightKg));
    totals.grossWeightKg = roundMeasure(totals.grossWeightKg + p * clamped(item.grossWeightKg));
  }
  return totals;
}
