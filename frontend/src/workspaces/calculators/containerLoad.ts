// How many cartons of one size fit in a shipping container, turning the carton six ways.
import { measure, roundTo } from "./numbers";
import { CONTAINERS, toMillimetres, type Container, type ContainerId, type LengthUnit } from "./units";

export interface LoadInputs {
  container: ContainerId;
  length: string;
  width: string;
  height: string;
  unit: LengthUnit;
  safetyRate: string;
}

export const DEFAULT_LOAD: LoadInputs = {
  container: "20GP",
  length: "50",
  width: "40",
  height: "30",
  unit: "cm",
  safetyRate: "90",
};

type Triple = readonly [number, number, number];

// Each orientation lists which carton measure (0 length, 1 width, 2 height) runs along the
// container's length, width and height; ties keep the earlier one.
const ORIENTATIONS: readonly Triple[] = [
  [1, 2, 0],
  [1, 0, 2],
  [0, 1, 2],
  [0, 2, 1],
  [2, 0, 1],
  [2, 1, 0],
];

export interface LoadEstimate {
  theoretical: number;
  recommended: number;
  // Percent, 2 decimals.
  utilisation: number;
  // The winning orientation in the input unit, along the container's length, width, height.
  orientation: Triple;
  safetyRate: number;
}

export function safetyRateOf(text: string): number {
  const value = Number(text);
  return Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0;
}

// Cartons that fit in each orientation, in the order they are tried; sides in millimetres.
export function orientationCounts(box: Container, mm: readonly number[]): number[] {
  return ORIENTATIONS.map(
    (order) =>
      Math.floor(box.length / mm[order[0]]) *
      Math.floor(box.width / mm[order[1]]) *
      Math.floor(box.height / mm[order[2]]),
  );
}

export function recommendedCartons(theoretical: number, safetyRate: number): number {
  return Math.floor((theoretical * safetyRate) / 100);
}

export function estimateLoad(inputs: LoadInputs): LoadEstimate {
  const safetyRate = safetyRateOf(inputs.safetyRate);
  const carton: Triple = [measure(inputs.length), measure(inputs.width), measure(inputs.height)];
  if (carton.includes(0)) {
    return { theoretical: 0, recommended: 0, utilisation: 0, orientation: [0, 0, 0], safetyRate };
  }
  const box = CONTAINERS.find((c) => c.id === inputs.container)!;
  const mm = carton.map((side) => toMillimetres(side, inputs.unit));
  const counts = orientationCounts(box, mm);
  // The first orientation with the largest count: ties keep the earlier one.
  const winner = counts.indexOf(Math.max(...counts));
  const best = { count: counts[winner], order: ORIENTATIONS[winner] };
  const recommended = recommendedCartons(best.count, safetyRate);
  const cartonVolume = mm[0] * mm[1] * mm[2];
  const containerVolume = box.length * box.width * box.height;
  const utilisation =
    recommended > 0 ? roundTo(((recommended * cartonVolume) / containerVolume) * 100, 2) : 0;
  const orientation = best.order.map((index) => carton[index]) as unknown as Triple;
  return { theoretical: best.count, recommended, utilisation, orientation, safetyRate };
}
