// The history panel's state: the sorted records, the page, the loading line and the message.
import type { DocumentRecord } from "../api/types";
import { sortHistory } from "./historyOrder";
import { clampPage, pageCount } from "./historyPaging";

// "initial" and "refresh" are the loads the user waits for: they show the loading line.
// "focus" and "timer" run unseen. Coming back to the window shows the first page again; the
// timer keeps the page, or a reader of page 2 would be sent back every 3 s.
export type LoadKind = "initial" | "refresh" | "focus" | "timer";

export interface HistoryState {
  records: DocumentRecord[];
  page: number;
  // The user turned the page while the last load was on its way: its answer keeps that page.
  turned: boolean;
  loading: boolean;
  message: string;
}

export type HistoryAction =
  | { type: "load-started"; kind: LoadKind }
  | { type: "loaded"; kind: LoadKind; records: readonly DocumentRecord[] }
  | { type: "load-failed"; message: string }
  | { type: "page"; page: number }
  | { type: "action-started" }
  | { type: "action-failed"; message: string };

export const LOAD_FAILED = "记录加载失败";
export const OPEN_FAILED = "单据打开失败";
export const DERIVE_FAILED = "新单据打开失败";

export const initialHistory: HistoryState = { records: [], page: 1, turned: false, loading: false, message: "" };

function watched(kind: LoadKind): boolean {
  return kind === "initial" || kind === "refresh";
}

export function historyReducer(state: HistoryState, action: HistoryAction): HistoryState {
  switch (action.type) {
    case "load-started":
      return { ...state, turned: false, loading: watched(action.kind), message: "" };
    case "loaded": {
      const records = sortHistory(action.records);
      const first = action.kind === "focus" && !state.turned;
      const page = first ? 1 : clampPage(state.page, pageCount(records.length));
      return { records, page, turned: false, loading: false, message: state.message };
    }
    case "load-failed":
      return { ...state, loading: false, message: action.message };
    case "page":
      return { ...state, page: clampPage(action.page, pageCount(state.records.length)), turned: true };
    case "action-started":
      return { ...state, message: "" };
    case "action-failed":
      return { ...state, message: action.message };
  }
}
