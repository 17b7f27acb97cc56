// Today's rates while the home page is shown: loaded on opening, every ten minutes after,
// and on request. An answer that arrives after the page was left, or after a newer request
// was made, is dropped.
import { useCallback, useEffect, useState } from "react";

import { replyOrder } from "../../foundation/bridge/replyOrder";
import { getExchangeRates } from "./api/rateCalls";
import type { ExchangeRateSnapshot } from "./api/types";
import { answeredState, loadingState, RATE_REFRESH_MS, type RateState } from "./rates";

export interface ExchangeRates {
  state: RateState;
  snapshot: ExchangeRateSnapshot | null;
  refresh: () => void;
}

export function useExchangeRates(): ExchangeRates {
  const [state, setState] = useState<RateState>("loading");
  const [snapshot, setSnapshot] = useState<ExchangeRateSnapshot | null>(null);
  const [replies] = useState(replyOrder);

  const refresh = useCallback(() => {
    const ticket = replies.replace();
    setState(loadingState);
    getExchangeRates().then(
      (answer) => {
        if (!replies.accept(ticket)) return;
        setSnapshot(answer);
        setState(answeredState(answer));
      },
      () => {
        if (replies.accept(ticket)) setState("error");
      },
    );
  }, [replies]);

  useEffect(() => {
    refresh();
    const timer = setInterval(refresh, RATE_REFRESH_MS);
    return () => {
      clearInterval(timer);
      // Leaving the page outdates every request still on its way.
      replies.outdate();
    };
  }, [refresh, replies]);

  return { state, snapshot, refresh };
}
