import { useCallback, useEffect, useReducer, useRef } from "react";

import { listDocuments, openDocumentDerivative, openDocumentRecord } from "../api/documentCalls";
import type { DocumentRecord } from "../api/types";
import { runHistoryCommand, type DocumentWindows, type HistoryCommand } from "./historyCommands";
import { createHistoryRefresher, type HistoryRefresher } from "./historyRefresh";
import { historyReducer, initialHistory } from "./historyState";

const windows: DocumentWindows = {
  openRecord: openDocumentRecord,
  openDerivative: openDocumentDerivative,
};

// The history panel's state, refreshed for as long as the panel is mounted.
export function useDocumentHistory() {
  const [state, dispatch] = useReducer(historyReducer, initialHistory);
  const refresher = useRef<HistoryRefresher | null>(null);

  useEffect(() => {
    const next = createHistoryRefresher(listDocuments, dispatch, {
      window,
      document,
      setInterval: (tick, ms) => window.setInterval(tick, ms),
      clearInterval: (handle) => window.clearInterval(handle as number),
    });
    refresher.current = next;
    next.start();
    return () => next.stop();
  }, []);

  const refresh = useCallback(() => void refresher.current?.load("refresh"), []);
  const goTo = useCallback((page: number) => dispatch({ type: "page", page }), []);
  const run = useCallback(
    (record: DocumentRecord, command: HistoryCommand) =>
      void runHistoryCommand(record, command, windows, dispatch),
    [],
  );
  return { state, refresh, goTo, run };
}
