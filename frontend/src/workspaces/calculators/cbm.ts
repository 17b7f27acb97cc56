// Cubic metres of a shipment made of several carton sizes.
import { measure, roundTo, wholeCount } from "./numbers";
import { toMetres, type LengthUnit } from "./units";

export interface CartonRow {
  length: string;
  width: string;
  height: string;
  cartons: string;
  unit: LengthUnit;
}

export const FIRST_ROW: CartonRow = { length: "50", width: "40", height: "30", cartons: "10", unit: "cm" };
export const ADDED_ROW: CartonRow = { length: "", width: "", height: "", cartons: "1", unit: "cm" };

// The container volumes (m³) the share figures are measured against.
const SHARE_20GP = 33.2;
const SHARE_40HQ = 76.3;

export interface RowVolume {
  single: number;
  total: number;
  cartons: number;
}

export function rowVolume(row: CartonRow): RowVolume {
  const side = (text: string) => toMetres(measure(text), row.unit);
  const single = roundTo(side(row.length) * side(row.width) * side(row.height), 6);
  const cartons = wholeCount(row.cartons);
  return { single, cartons, total: roundTo(single * cartons, 6) };
}

export interface CbmSummary {
  rows: RowVolume[];
  total: number;
  kinds: number;
  cartons: number;
  share20GP: number;
  share40HQ: number;
}

export function cbmSummary(rows: readonly CartonRow[]): CbmSummary {
  const volumes = rows.map(rowVolume);
  const total = roundTo(
    volumes.reduce((sum, row) => sum + row.total, 0),
    6,
  );
  return {
    rows: volumes,
    total,
    kinds: rows.length,
    cartons: volumes.reduce((sum, row) => sum + row.cartons, 0),
    share20GP: (total / SHARE_20GP) * 100,
    share40HQ: (total / SHARE_40HQ) * 100,
  };
}
