// Exchange rates come from the host's rate service; browser mode has none.
import { callHost, desktopOnly, type BrowserAnswers } from "../../../foundation/bridge";
import type { ExchangeRateSnapshot } from "./types";

export const EXCHANGE_RATES_UNAVAILABLE = "Exchange rate service is unavailable";

export const rateBrowserAnswers: BrowserAnswers = {
  GetExchangeRates: desktopOnly(EXCHANGE_RATES_UNAVAILABLE),
};

export function getExchangeRates(): Promise<ExchangeRateSnapshot> {
  return callHost("GetExchangeRates");
}
