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
  // The customers whose completion the host has not answered yet.
  saving: ReadonlySet<string>;
  error: string;
}

function withoutId(ids: ReadonlySet<string>, id: string): ReadonlySet<string> {
  const next = new Set(ids);
  next.delete(id);
  return next;
}

export function useHomeCustomers(): HomeCustomers {
  const [customers, setCustomers] = useState<CustomerRecord[]>([]);
  const [loadState, setLoadState] = useState<LoadState>("loading");
  const [nextDates, setNextDates] = useState<Record<string, string>>({});
  const [saving, setSaving] = useState<ReadonlySet<string>>(() => new Set());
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
      setSaving((ids) => new Set(ids).add(customer.id));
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
        // Only this customer's mark: another completion may still be on its way.
        .finally(() => shown.current && setSaving((ids) => withoutId(ids, customer.id)));
    },
    [nextDates],
  );

  return { customers, loadState, nextDates, setNextDate, complete, saving, error };
}
