// The home dashboard as the shell mounts it, and the exchange-rate operation it reads.
export { HomePage } from "./HomePage";
export { getExchangeRates, rateBrowserAnswers } from "./api/rateCalls";
