// The program's own operations (version, updates, window, launch, exported files) over the
// transport; the features hold their operations beside their records. Browser mode answers
// these from the page itself.
import { downloadFile } from "./exportDownload";
import { launchContextFromSearch } from "./launchContext";
import { callHost, desktopOnly, nothing, registerBrowserAnswers } from "./transport";
import type {
  DesktopIntegration,
  LaunchContext,
  UpdateCheckResult,
  UpdateReadyResult,
  WindowMode,
} from "./types";

export { defaultBrand, getBrandConfig } from "./brand";
export { isDesktop } from "./hostObject";
export {
  callHost,
  desktopOnly,
  noBrowserAnswer,
  nothing,
  registerBrowserAnswers,
  type BrowserAnswer,
  type BrowserAnswers,
} from "./transport";
export { AI_DESKTOP_ONLY } from "./messages";
export { currentWindowModeArguments, windowModeArguments } from "./windowMode";
export type * from "./types";

export const BROWSER_APP_VERSION = "0.3.0";
export const UPDATES_DESKTOP_ONLY = "自动更新仅在桌面程序中可用";

registerBrowserAnswers({
  GetAppVersion: () => BROWSER_APP_VERSION,
  GetLaunchContext: () => launchContextFromSearch(window.location.search),
  CheckForUpdates: async (): Promise<UpdateCheckResult> => {
    const version = await getAppVersion();
    return {
      currentVersion: version,
      latestVersion: version,
      available: false,
      mandatory: false,
      publishedAt: "",
      downloadSize: 0,
      releaseNotes: [],
    };
  },
  DownloadUpdate: desktopOnly(UPDATES_DESKTOP_ONLY),
  ApplyUpdate: desktopOnly(UPDATES_DESKTOP_ONLY),
  MarkUpdateHealthy: nothing,
  SetWindowMode: nothing,
  // Without a host the program's own platform is unknown: the Windows texts stay.
  GetDesktopIntegration: (): DesktopIntegration => ({
    platform: "windows",
    launchAtStartup: false,
  }),
  SetLaunchAtStartup: nothing,
  SetAlwaysOnTop: nothing,
  BeginWindowDrag: nothing,
  MoveWindowDrag: nothing,
  EndWindowDrag: nothing,
  Quit: nothing,
  SaveExportFile: (name: string, mime: string, base64: string) => downloadFile(name, mime, base64),
});

export function getAppVersion(): Promise<string> {
  return callHost("GetAppVersion");
}

export function getLaunchContext(): Promise<LaunchContext> {
  return callHost("GetLaunchContext");
}

export function checkForUpdates(): Promise<UpdateCheckResult> {
  return callHost("CheckForUpdates");
}

export function downloadUpdate(): Promise<UpdateReadyResult> {
  return callHost("DownloadUpdate");
}

export function applyUpdate(): Promise<void> {
  return callHost("ApplyUpdate");
}

export function markUpdateHealthy(): Promise<void> {
  return callHost("MarkUpdateHealthy");
}

// The screen figures come from currentWindowModeArguments().
export function setWindowMode(
  mode: WindowMode,
  availLeft: number,
  availTop: number,
  availWidth: number,
  availHeight: number,
  devicePixelRatio: number,
): Promise<void> {
  const args = [mode, availLeft, availTop, availWidth, availHeight, devicePixelRatio];
  return callHost("SetWindowMode", args);
}

export function getDesktopIntegration(): Promise<DesktopIntegration> {
  return callHost("GetDesktopIntegration");
}

export function setLaunchAtStartup(enabled: boolean): Promise<void> {
  return callHost("SetLaunchAtStartup", [enabled]);
}

export function setAlwaysOnTop(enabled: boolean): Promise<void> {
  return callHost("SetAlwaysOnTop", [enabled]);
}

export function beginWindowDrag(screenX: number, screenY: number): Promise<void> {
  return callHost("BeginWindowDrag", [Math.round(screenX), Math.round(screenY)]);
}

export function moveWindowDrag(screenX: number, screenY: number): Promise<void> {
  return callHost("MoveWindowDrag", [Math.round(screenX), Math.round(screenY)]);
}

export function endWindowDrag(): Promise<void> {
  return callHost("EndWindowDrag");
}

export function quit(): Promise<void> {
  return callHost("Quit");
}

// The written path; "" when the user cancelled. In browser mode: the file name.
export function saveExportFile(name: string, mime: string, base64: string): Promise<string> {
  return callHost("SaveExportFile", [name, mime, base64]);
}
