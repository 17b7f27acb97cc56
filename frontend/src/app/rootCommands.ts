// What the root does with the host when the user acts: each command calls the bridge, then
// changes the app or update state and shows the outcome. Kept out of the component so the
// sequences can be run against a host object without a DOM.
import { applyUpdate, checkForUpdates, currentWindowModeArguments, downloadUpdate, getDesktopIntegration, setAlwaysOnTop, setLaunchAtStartup, setWindowMode } from "../foundation/bridge";
import { openDocumentTool } from "../documents";
import { hostValue } from "../foundation/bridge/hostValue";
import type { DesktopIntegration, DesktopPlatform } from "../foundation/bridge/types";
import { writeStoredText } from "../foundation/storage/storage";
import type { SettingId } from "../foundation/settings/settingsModel";
import { initialAppState, type AppAction, type WindowMode } from "./appState";
import { FONT_SCALE_KEY, isFontScale, type FontScale } from "../foundation/settings/fontScale";
import { OPEN_DOCUMENT_TOOL_FAILED, routeQuickAction, type CustomerView } from "./quickActions";
import { checkAnswerToast, checkFailureToast, errorText, type UpdateEvent } from "../foundation/update/updateFlow";

export const WINDOW_MODE_FAILED = "窗口尺寸切换失败，请重试";
export const PIN_FAILED = "置顶设置暂时无法更新";
export const PINNED = "窗口已保持置顶";
export const UNPINNED = "已取消窗口置顶";
export const LAUNCH_AT_STARTUP_FAILED = "开机自动启动设置暂时无法更新";
export const LAUNCH_AT_STARTUP_ON = "已开启开机自动启动";
export const LAUNCH_AT_STARTUP_OFF = "已关闭开机自动启动";
export const FONT_SCALE_NOT_SAVED = "字体大小已应用，但保存失败";

export interface RootTarget {
  dispatch: (action: AppAction) => void;
  dispatchUpdate: (event: UpdateEvent) => void;
  showToast: (message: string) => void;
}

// locked: a mandatory update is in progress, so the window may not collapse.
export async function requestWindowMode(
  target: RootTarget,
  mode: WindowMode,
  locked: boolean,
): Promise<void> {
  if (mode === "idle" && locked) return;
  try {
    await setWindowMode(mode, ...currentWindowModeArguments());
  } catch {
    target.showToast(WINDOW_MODE_FAILED);
    return;
  }
  target.dispatch({ type: mode === "idle" ? "COLLAPSE" : "EXPAND" });
}

interface HostSetting {
  write: (enabled: boolean) => Promise<void>;
  failed: string;
  on: string;
  off: string;
}

const PIN_SETTING: HostSetting = { write: setAlwaysOnTop, failed: PIN_FAILED, on: PINNED, off: UNPINNED };
const LAUNCH_SETTING: HostSetting = {
  write: setLaunchAtStartup,
  failed: LAUNCH_AT_STARTUP_FAILED,
  on: LAUNCH_AT_STARTUP_ON,
  off: LAUNCH_AT_STARTUP_OFF,
};

export interface HostSettings {
  change: (setting: SettingId, enabled: boolean) => void;
  // The platform the settings page names, and the log-in start as the desktop has it. Without
  // an answer the page keeps its defaults.
  load: (setPlatform: (platform: DesktopPlatform) => void) => Promise<void>;
}

function switchOnHost(target: RootTarget, setting: SettingId, host: HostSetting, initial: boolean) {
  return hostValue(initial, host.write, {
    show: (enabled) => target.dispatch({ type: "UPDATE_SETTING", setting, enabled }),
    done: (enabled) => target.showToast(enabled ? host.on : host.off),
    failed: () => target.showToast(host.failed),
  });
}

// Always-on-top reaches the host everywhere, the log-in start where the host keeps it (Linux);
// the other settings live in the interface. A switch shows each flip at once; the host's
// answers never undo a later flip (see hostValue).
export function hostSettings(target: RootTarget): HostSettings {
  const start = initialAppState();
  const pin = switchOnHost(target, "alwaysOnTop", PIN_SETTING, start.alwaysOnTop);
  const launch = switchOnHost(target, "launchAtStartup", LAUNCH_SETTING, start.launchAtStartup);
  // Unknown until the host answers.
  let platform: DesktopPlatform | undefined;
  // The log-in start as flipped before the host said which platform this is.
  let launchBeforeKnown: boolean | undefined;

  return {
    change(setting, enabled) {
      if (setting === "alwaysOnTop") {
        pin.set(enabled);
      } else if (setting === "launchAtStartup" && platform === "linux") {
        launch.set(enabled);
      } else {
        if (setting === "launchAtStartup" && platform === undefined) launchBeforeKnown = enabled;
        target.dispatch({ type: "UPDATE_SETTING", setting, enabled });
      }
    },
    async load(setPlatform) {
      const take = launch.read();
      let integration: DesktopIntegration;
      try {
        integration = await getDesktopIntegration();
      } catch {
        // The switch stays as it is and the page keeps the Windows texts.
        return;
      }
      platform = integration.platform;
      setPlatform(platform);
      if (launchBeforeKnown === undefined) take(integration.launchAtStartup);
      // The user's flip came first: on a host that keeps the entry, it is written now.
      else if (platform === "linux") launch.set(launchBeforeKnown);
    },
  };
}

// The size applies even when it cannot be kept for the next start.
export function changeFontScale(target: RootTarget, fontScale: FontScale): void {
  if (!isFontScale(fontScale)) return;
  target.dispatch({ type: "UPDATE_FONT_SCALE", fontScale });
  if (!writeStoredText(FONT_SCALE_KEY, String(fontScale))) {
    target.showToast(FONT_SCALE_NOT_SAVED);
  }
}

// A silent check (onRequest false) shows nothing unless it finds an update.
export async function runUpdateCheck(target: RootTarget, onRequest: boolean): Promise<void> {
  if (onRequest) target.dispatchUpdate({ type: "CHECK_REQUESTED" });
  try {
    const result = await checkForUpdates();
    target.dispatchUpdate({ type: "CHECK_ANSWERED", result });
    const toast = checkAnswerToast(result, onRequest);
    if (toast) target.showToast(toast);
  } catch (error) {
    target.dispatchUpdate({ type: "CHECK_FAILED" });
    const toast = checkFailureToast(errorText(error), onRequest);
    if (toast) target.showToast(toast);
  }
}

// On success the host replaces and restarts the program, so there is no "done" state.
export async function installUpdate(target: RootTarget): Promise<void> {
  target.dispatchUpdate({ type: "INSTALL_STARTED" });
  try {
    await downloadUpdate();
    target.dispatchUpdate({ type: "DOWNLOADED" });
    await applyUpdate();
  } catch (error) {
    target.dispatchUpdate({ type: "INSTALL_FAILED", message: errorText(error) });
  }
}

export interface CustomerRoute {
  view: CustomerView;
  create: boolean;
}

export async function runQuickAction(
  target: RootTarget,
  id: string,
  openCustomers: (route: CustomerRoute) => void,
): Promise<void> {
  const route = routeQuickAction(id);
  if (route.kind === "customers") {
    openCustomers({ view: route.view, create: route.create });
    target.dispatch({ type: "OPEN_MODULE", moduleId: "customers" });
    return;
  }
  try {
    await openDocumentTool(route.toolId);
  } catch {
    target.showToast(OPEN_DOCUMENT_TOOL_FAILED);
  }
}
