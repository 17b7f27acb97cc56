// The exchange-rate answer as it crosses the bridge, unchanged.

export interface ExchangeRateSnapshot {
  base: string;
  cached: boolean;
  rates: Record<string, number>;
  source: string;
  updatedAt: string;
}
