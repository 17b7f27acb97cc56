// Keeps the history current while it is shown: a load at start, on request, when the window
// gains focus and every 3 s while the page is visible. Only one load runs at a time; one that
// would start meanwhile is skipped, so a slow host never piles up requests.
import { failureText } from "../../foundation/bridge/errorText";
import type { DocumentRecord } from "../api/types";
import { LOAD_FAILED, type HistoryAction, type LoadKind } from "./historyState";

export const HISTORY_REFRESH_MS = 3000;

export interface RefreshEnvironment {
  // Receives "focus" events.
  window: Pick<EventTarget, "addEventListener" | "removeEventListener">;
  // Receives "visibilitychange" events; the timer runs only while visibilityState is "visible".
  document: Pick<EventTarget, "addEventListener" | "removeEventListener"> & {
    readonly visibilityState: string;
  };
  setInterval: (tick: () => void, ms: number) => unknown;
  clearInterval: (handle: unknown) => void;
}

export interface HistoryRefresher {
  start(): void;
  // Whether a load started (false: another was still running, or the refresher is stopped).
  load(kind: LoadKind): Promise<boolean>;
  // After stop no load starts, and answers still arriving are dropped.
  stop(): void;
}

export function createHistoryRefresher(
  list: () => Promise<DocumentRecord[]>,
  dispatch: (action: HistoryAction) => void,
  env: RefreshEnvironment,
): HistoryRefresher {
  let running = false;
  let live = false;
  let timer: unknown = null;

  const load = async (kind: LoadKind): Promise<boolean> => {
    if (running || !live) return false;
    running = true;
    dispatch({ type: "load-started", kind });
    try {
      const records = await list();
      if (live) dispatch({ type: "loaded", kind, records });
    } catch (error) {
      if (live) dispatch({ type: "load-failed", message: failureText(error, LOAD_FAILED) });
    } finally {
      running = false;
    }
    return true;
  };

  const onFocus = () => void load("focus");
  const stopTimer = () => {
    if (timer === null) return;
    env.clearInterval(timer);
    timer = null;
  };
  const followVisibility = () => {
    if (env.document.visibilityState !== "visible") stopTimer();
    else if (timer === null) timer = env.setInterval(() => void load("timer"), HISTORY_REFRESH_MS);
  };

  return {
    start() {
      if (live) return;
      live = true;
      env.window.addEventListener("focus", onFocus);
      env.document.addEventListener("visibilitychange", followVisibility);
      followVisibility();
      void load("initial");
    },
    load,
    stop() {
      live = false;
      env.window.removeEventListener("focus", onFocus);
      env.document.removeEventListener("visibilitychange", followVisibility);
      stopTimer();
    },
  };
}
