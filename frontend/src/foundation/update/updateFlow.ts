// The update check and installation as a state machine, kept apart from the bridge calls so
// every transition and message can be checked without a host.
import type { UpdateCheckResult } from "../bridge/types";

export { errorText } from "../bridge/errorText";

export type UpdateState = "idle" | "checking" | "available" | "downloading" | "applying" | "error";

export interface UpdateFlow {
  state: UpdateState;
  found: UpdateCheckResult | null;
  error: string;
  version: string;
}

export type UpdateEvent =
  | { type: "CHECK_REQUESTED" }
  | { type: "CHECK_ANSWERED"; result: UpdateCheckResult }
  | { type: "CHECK_FAILED" }
  | { type: "VERSION_KNOWN"; version: string }
  | { type: "INSTALL_STARTED" }
  | { type: "DOWNLOADED" }
  | { type: "INSTALL_FAILED"; message: string }
  | { type: "POSTPONED" };

export const INITIAL_VERSION = "0.3.7";
export const CHECK_FAILED_FALLBACK = "无法连接更新服务器";
export const INSTALL_FAILED_FALLBACK = "更新失败，请稍后重试";

export function initialUpdateFlow(): UpdateFlow {
  return { state: "idle", found: null, error: "", version: INITIAL_VERSION };
}

export function updateReducer(flow: UpdateFlow, event: UpdateEvent): UpdateFlow {
  switch (event.type) {
    case "CHECK_REQUESTED":
      return { ...flow, state: "checking" };
    case "CHECK_ANSWERED": {
      const base = { ...flow, version: event.result.currentVersion, error: "" };
      return event.result.available
        ? { ...base, found: event.result, state: "available" }
        : { ...base, found: null, state: "idle" };
    }
    case "CHECK_FAILED":
      return { ...flow, state: "idle" };
    case "VERSION_KNOWN":
      return { ...flow, version: event.version };
    case "INSTALL_STARTED":
      return { ...flow, error: "", state: "downloading" };
    case "DOWNLOADED":
      return { ...flow, state: "applying" };
    case "INSTALL_FAILED":
      return { ...flow, error: event.message || INSTALL_FAILED_FALLBACK, state: "error" };
    case "POSTPONED":
      return { ...flow, found: null, state: "idle" };
  }
}

function isOpenState(state: UpdateState): boolean {
  return state !== "idle" && state !== "checking";
}

export function dialogVisible(flow: UpdateFlow): boolean {
  return flow.found !== null && isOpenState(flow.state);
}

// The system's package manager updates this install: the dialog only tells the user how.
export function packageManaged(found: UpdateCheckResult | null): boolean {
  return found?.packageManaged === true;
}

export function packageManagerNotice(nameZh: string, latestVersion: string): string {
  return `${nameZh}由系统软件包管理器安装，请通过软件包管理器更新到 ${latestVersion}`;
}

// A mandatory update in progress keeps the window expanded until it is applied; one that
// only the package manager can apply never locks the window.
export function mandatoryLock(flow: UpdateFlow): boolean {
  return (
    flow.found !== null &&
    flow.found.mandatory &&
    !packageManaged(flow.found) &&
    isOpenState(flow.state)
  );
}

// "稍后更新" is offered only for an optional update while nothing is running; the notice of a
// package install can always be closed.
export function canPostpone(flow: UpdateFlow): boolean {
  return (
    flow.found !== null &&
    (!flow.found.mandatory || packageManaged(flow.found)) &&
    (flow.state === "available" || flow.state === "error")
  );
}

export function installLabel(state: UpdateState): string | null {
  if (state === "available") return "立即更新";
  if (state === "error") return "重新下载";
  return null;
}

// The toast after a check the user asked for; a silent check shows nothing.
export function checkAnswerToast(result: UpdateCheckResult, onRequest: boolean): string | null {
  if (!onRequest || result.available) return null;
  return `当前 v${result.currentVersion} 已是最新版本`;
}

export function checkFailureToast(message: string, onRequest: boolean): string | null {
  if (!onRequest) return null;
  return `检查更新失败：${message || CHECK_FAILED_FALLBACK}`;
}

export function downloadSizeText(bytes: number): string {
  return `约 ${(bytes / 1048576).toFixed(1)} MB`;
}

export function releaseNoteLines(notes: readonly string[] | null | undefined): string[] {
  return notes && notes.length > 0 ? [...notes] : ["功能优化与稳定性改进"];
}
