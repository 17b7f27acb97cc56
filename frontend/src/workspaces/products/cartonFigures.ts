// Carton volume figures used for freight quotes: cubic metres and the courier volumetric weight
// (divisor 5,000).
import type { ProductRecord } from "../../products";

export interface CartonFigures {
  cbm: number;
  volumetricWeight: number;
}

type Carton = Pick<ProductRecord, "packageLength" | "packageWidth" | "packageHeight">;

function side(value: number): number {
  return Number.isFinite(value) && value > 0 ? value : 0;
}

export function roundTo(value: number, decimals: number): number {
  const factor = 10 ** decimals;
  return Math.round((value + Number.EPSILON) * factor) / factor;
}

export function cartonFigures(carton: Carton): CartonFigures {
  const volume = side(carton.packageLength) * side(carton.packageWidth) * side(carton.packageHeight);
  return {
    cbm: roundTo(volume / 1_000_000, 6),
    volumetricWeight: roundTo(volume / 5_000, 2),
  };
}
