// App state of the main window and the actions that change it.
import { DEFAULT_FONT_SCALE, type FontScale } from "../foundation/settings/fontScale";
import type { SettingId } from "../foundation/settings/settingsModel";

export type WindowMode = "expanded" | "idle";

export type Screen =
  | { kind: "home" }
  | { kind: "module"; moduleId: string }
  | { kind: "settings" };

export interface Toast {
  id: number;
  message: string;
}

export interface AppState {
  windowMode: WindowMode;
  screen: Screen;
  alwaysOnTop: boolean;
  reduceMotion: boolean;
  edgeSnap: boolean;
  launchAtStartup: boolean;
  fontScale: FontScale;
  toast: Toast | null;
}

export type AppAction =
  | { type: "EXPAND" }
  | { type: "COLLAPSE" }
  | { type: "GO_HOME" }
  | { type: "OPEN_MODULE"; moduleId: string }
  | { type: "OPEN_SETTINGS" }
  | { type: "UPDATE_SETTING"; setting: SettingId; enabled: boolean }
  | { type: "UPDATE_FONT_SCALE"; fontScale: FontScale }
  | { type: "SHOW_TOAST"; message: string }
  | { type: "DISMISS_TOAST" };

export const HOME: Screen = Object.freeze({ kind: "home" });
export const SETTINGS: Screen = Object.freeze({ kind: "settings" });

export function initialAppState(
  fontScale: FontScale = DEFAULT_FONT_SCALE,
  screen: Screen = HOME,
): AppState {
  return {
    windowMode: "expanded",
    screen,
    alwaysOnTop: false,
    reduceMotion: false,
    edgeSnap: true,
    launchAtStartup: false,
    fontScale,
    toast: null,
  };
}

export function appReducer(state: AppState, action: AppAction): AppState {
  switch (action.type) {
    case "EXPAND":
      return { ...state, windowMode: "expanded" };
    case "COLLAPSE":
      // Expanding again always starts from the home page.
      return { ...state, windowMode: "idle", screen: HOME };
    case "GO_HOME":
      return { ...state, screen: HOME };
    case "OPEN_MODULE":
      return { ...state, screen: { kind: "module", moduleId: action.moduleId } };
    case "OPEN_SETTINGS":
      return { ...state, screen: SETTINGS };
    case "UPDATE_SETTING":
      return { ...state, [action.setting]: action.enabled };
    case "UPDATE_FONT_SCALE":
      return { ...state, fontScale: action.fontScale };
    case "SHOW_TOAST":
      return { ...state, toast: { id: (state.toast?.id ?? 0) + 1, message: action.message } };
    case "DISMISS_TOAST":
      return { ...state, toast: null };
  }
}
