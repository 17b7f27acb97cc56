// Weight conversion between the offered units.
import { measure, roundTo } from "./numbers";
import { WEIGHT_UNITS, type WeightUnitId } from "./units";

function kilogramsPer(unit: WeightUnitId): number {
  return WEIGHT_UNITS.find((u) => u.id === unit)!.kilograms;
}

export function convertWeight(weight: string, from: WeightUnitId, to: WeightUnitId): number {
  const value = measure(weight);
  if (value === 0) return 0;
  return roundTo((value * kilogramsPer(from)) / kilogramsPer(to), 8);
}

const grouped = (decimals: number) =>
  new Intl.NumberFormat("en-US", { maximumFractionDigits: decimals, useGrouping: true });
const RESULT_FORMAT = grouped(6);
const LIST_FORMAT = grouped(5);

export function weightResultText(value: number): string {
  return RESULT_FORMAT.format(value);
}

export interface WeightListing {
  id: WeightUnitId;
  label: string;
  text: string;
}

// The weight in every unit other than the one it was typed in.
export function weightInOtherUnits(weight: string, from: WeightUnitId): WeightListing[] {
  return WEIGHT_UNITS.filter((unit) => unit.id !== from).map((unit) => ({
    id: unit.id,
    label: unit.label,
    text: LIST_FORMAT.format(convertWeight(weight, from, unit.id)),
  }));
}
