// The units and containers the calculators offer, in the order the pickers list them.

export const LENGTH_UNITS = ["mm", "cm", "m", "in"] as const;
export type LengthUnit = (typeof LENGTH_UNITS)[number];

const MILLIMETRES_PER_UNIT: Record<LengthUnit, number> = { mm: 1, cm: 10, m: 1000, in: 25.4 };
const METRES_PER_UNIT: Record<LengthUnit, number> = { mm: 0.001, cm: 0.01, m: 1, in: 0.0254 };

export function toMillimetres(value: number, unit: LengthUnit): number {
  return value * MILLIMETRES_PER_UNIT[unit];
}

export function toMetres(value: number, unit: LengthUnit): number {
  return value * METRES_PER_UNIT[unit];
}

export interface WeightUnit {
  id: "g" | "kg" | "t" | "lb" | "oz";
  label: string;
  kilograms: number;
}

export const WEIGHT_UNITS: readonly WeightUnit[] = [
  { id: "g", label: "克 g", kilograms: 0.001 },
  { id: "kg", label: "千克 kg", kilograms: 1 },
  { id: "t", label: "吨 t", kilograms: 1000 },
  { id: "lb", label: "磅 lb", kilograms: 0.45359237 },
  { id: "oz", label: "盎司 oz", kilograms: 0.028349523125 },
];

export type WeightUnitId = WeightUnit["id"];

export interface Container {
  id: "20GP" | "40GP" | "40HQ";
  label: string;
  // Inner size in millimetres.
  length: number;
  width: number;
  height: number;
}

export const CONTAINERS: readonly Container[] = [
  { id: "20GP", label: "20GP 标准柜", length: 5898, width: 2352, height: 2393 },
  { id: "40GP", label: "40GP 标准柜", length: 12032, width: 2352, height: 2393 },
  { id: "40HQ", label: "40HQ 高柜", length: 12032, width: 2352, height: 2698 },
];

export type ContainerId = Container["id"];
