// The margin guard: cost plus safety buffer, grossed up for platform and commission fees and
// the target margin, in foreign currency per unit. The target margin is a share of the net
// price, not a mark-up on cost.
import type { MarginInputs } from "../model/payload";
import { clamped, finite, roundMoney } from "./numbers";

export interface MarginResult {
  totalCostCny: number;
  breakEvenPrice: number;
  recommendedPrice: number;
  expectedProfitCny: number;
}

const MIN_RATE = 0.0001;
const MAX_FEE_SHARE = 0.95;
const MAX_MARGIN_SHARE = 0.9;

function limited(x: number, max: number): number {
  return Math.min(max, Math.max(0, x));
}

export function totalCostCny(m: MarginInputs): number {
  const costs =
    clamped(m.productCostCny) +
    clamped(m.packagingCostCny) +
    clamped(m.domesticFreightCny) +
    clamped(m.exportCostCny) +
    clamped(m.internationalFreightCny) +
    clamped(m.insuranceCny) +
    clamped(m.bankFeeCny);
  return roundMoney(costs - clamped(m.taxRebateCny));
}

export function computeMargin(m: MarginInputs): MarginResult {
  const cost = totalCostCny(m);
  const rate = Math.max(MIN_RATE, finite(m.exchangeRate));
  const feeShare = limited((finite(m.platformRate) + finite(m.commissionRate)) / 100, MAX_FEE_SHARE);
  const marginShare = limited(finite(m.targetMarginRate) / 100, MAX_MARGIN_SHARE);
  const net = rate * (1 - feeShare);
  const breakEven = (cost * (1 + clamped(m.safetyBufferRate) / 100)) / net;
  const recommendedPrice = roundMoney(breakEven / (1 - marginShare));
  return {
    totalCostCny: cost,
    breakEvenPrice: roundMoney(breakEven),
    recommendedPrice,
    expectedProfitCny: roundMoney(recommendedPrice * net - cost),
  };
}
