// The screen each rail destination opens and the start screen from the page address.
import { isPartnerId } from "../foundation/shell/destinations";
import { HOME, type AppAction, type Screen } from "./appState";

export function navigationAction(id: string, partnersAllowed: boolean): AppAction {
  if (id === "home") return { type: "GO_HOME" };
  if (id === "settings") return { type: "OPEN_SETTINGS" };
  if (isPartnerId(id) && !partnersAllowed) return { type: "GO_HOME" };
  return { type: "OPEN_MODULE", moduleId: id };
}

export function activeDestination(screen: Screen, partnersAllowed: boolean): string {
  if (screen.kind === "settings") return "settings";
  if (screen.kind === "home") return "home";
  if (isPartnerId(screen.moduleId) && !partnersAllowed) return "home";
  return screen.moduleId;
}

// A partner screen that is no longer allowed falls back to home.
export function allowedScreen(screen: Screen, partnersAllowed: boolean): Screen {
  if (screen.kind === "module" && isPartnerId(screen.moduleId) && !partnersAllowed) return HOME;
  return screen;
}

export function initialScreen(search: string, partnersAllowed: boolean): Screen {
  const module = new URLSearchParams(search).get("module");
  if (module !== null && isPartnerId(module) && partnersAllowed) {
    return { kind: "module", moduleId: module };
  }
  return HOME;
}

