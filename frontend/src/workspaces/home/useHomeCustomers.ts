// The customers of the home page and the one-click completion of a follow-up.
import { useCallback, useEffect, useRef, useState } from "react";

import type { CustomerRecord } from "../../customers";
import { listCustomers, saveCustomerAIRecord } from "../../customers";
import { completedFollowUp, proposedDates } from "./dashboard";

export type LoadState = "loading" | "ready" | "error";

export const COMPLETE_FAILED = "跟进状态保存失败，请重试";

export interface HomeCustomers {
  customers: CustomerRecord[];
  loadState: LoadState;
  nextDates: Record<string, string>;
  setNextDate: (id: string, date: string) => void;
  complete: (customer: CustomerRecord) => void;
  savingId: string | null;
  error: string;
}

export function useHomeCustomers(): HomeCustomers {
  const [customers, setCustomers] = useState<CustomerRecord[]>([]);
  const [loadState, setLoadState] = useState<LoadState>("loading");
  const [nextDates, setNextDates] = useState<Record<string, string>>({});
  const [savingId, setSavingId] = useState<string | null>(null);
  const [error, setError] = useState("");
  const shown = useRef(true);

  useEffect(() => {
    shown.current = true;
    listCustomers().then(
      (loaded) => {
        if (!shown.current) return;
        setCustomers(loaded);
        setNextDates(proposedDates(loaded, new Date()));
        setLoadState("ready");
      },
      () => {
        if (shown.current) setLoadState("error");
      },
    );
    return () => {
      shown.current = false;
    };
  }, []);

  const setNextDate = useCallback(
    (id: string, date: string) => setNextDates((dates) => ({ ...dates, [id]: date })),
    [],
  );

  const complete = useCallback(
    (customer: CustomerRecord) => {
      setError("");
      setSavingId(customer.id);
      const record = completedFollowUp(customer, nextDates[customer.id] ?? "", new Date());
      saveCustomerAIRecord(record)
        .then(
          (saved) => {
            if (shown.current) setCustomers((list) => list.map((c) => (c.id === saved.id ? saved : c)));
          },
          () => {
            if (shown.current) setError(COMPLETE_FAILED);
          },
        )
        .finally(() => shown.current && setSavingId(null));
    },
    [nextDates],
  );

  return { customers, loadState, nextDates, setNextDate, complete, savingId, error };
}
