import { useCallback, useEffect, useReducer, useRef, useState, type CSSProperties } from "react";

import {
  applyUpdate,
  beginWindowDrag,
  checkForUpdates,
  currentWindowModeArguments,
  downloadUpdate,
  endWindowDrag,
  getAppVersion,
  getLaunchContext,
  markUpdateHealthy,
  moveWindowDrag,
  openDocumentTool,
  quit,
  setAlwaysOnTop,
  setWindowMode,
} from "../bridge";
import { useBrand } from "../brand/BrandProvider";
import { readStoredText, writeStoredText } from "../storage/storage";
import { SettingsPage } from "../settings/SettingsPage";
import { appReducer, initialAppState, type SettingId, type WindowMode } from "./appState";
import { CapsuleView } from "./CapsuleView";
import { DocumentPlaceholder } from "./DocumentPlaceholder";
import {
  documentWindowFromContext,
  documentWindowFromSearch,
  type DocumentWindowParams,
} from "./documentWindow";
import { FONT_SCALE_KEY, fontScaleFactor, parseFontScale, type FontScale } from "./fontScale";
import {
  activeDestination,
  allowedScreen,
  initialScreen,
  navigationAction,
  partnerPagesAllowed,
} from "./navigation";
import { renderPage } from "./pages";
import { OPEN_DOCUMENT_TOOL_FAILED, routeQuickAction, type CustomerView } from "./quickActions";
import { Shell } from "./Shell";
import { ToastView } from "./ToastView";
import { TOAST_DURATION_MS, toastPresentation, toastTimer } from "./toastTiming";
import { UpdateDialog } from "./UpdateDialog";
import "./shell.css";
import {
  canPostpone,
  checkAnswerToast,
  checkFailureToast,
  dialogVisible,
  errorText,
  initialUpdateFlow,
  mandatoryLock,
  updateReducer,
} from "./updateFlow";
import type { WindowDragHandlers } from "./windowDrag";

const SILENT_CHECK_DELAY_MS = 1800;
const WINDOW_MODE_FAILED = "窗口尺寸切换失败，请重试";
const PIN_FAILED = "置顶设置暂时无法更新";
const FONT_SCALE_NOT_SAVED = "字体大小已应用，但保存失败";

let healthReported = false;

// Tells the host once per page that this version starts, so a fresh update is kept.
function reportHealthyOnce(): void {
  if (healthReported) return;
  healthReported = true;
  markUpdateHealthy().catch(() => undefined);
}

function ignore(): void {}

const windowDrag: WindowDragHandlers = {
  begin: (x, y) => void beginWindowDrag(x, y).catch(ignore),
  move: (x, y) => void moveWindowDrag(x, y).catch(ignore),
  end: () => void endWindowDrag().catch(ignore),
};

function rootStyle(fontScale: FontScale): CSSProperties {
  return { "--ui-font-scale": fontScaleFactor(fontScale) } as CSSProperties;
}

// Decides what this window is (main window or document window) and runs the main window.
export function AppRoot() {
  const brand = useBrand();
  const partners = partnerPagesAllowed(brand.showCooperation);
  const [documentWindow, setDocumentWindow] = useState<DocumentWindowParams | null>(() =>
    documentWindowFromSearch(window.location.search),
  );
  const [app, dispatch] = useReducer(appReducer, undefined, () =>
    initialAppState(
      parseFontScale(readStoredText(FONT_SCALE_KEY)),
      initialScreen(window.location.search, partners),
    ),
  );
  const [update, dispatchUpdate] = useReducer(updateReducer, undefined, initialUpdateFlow);
  const [customerCreate, setCustomerCreate] = useState(false);
  const [customerView, setCustomerView] = useState<CustomerView>("customers");

  const showToast = useCallback((message: string) => dispatch({ type: "SHOW_TOAST", message }), []);
  const goHome = useCallback(() => dispatch({ type: "GO_HOME" }), []);

  useEffect(reportHealthyOnce, []);

  useEffect(() => {
    let live = true;
    getLaunchContext().then((context) => {
      const params = documentWindowFromContext(context);
      if (live && params) setDocumentWindow(params);
    }, ignore);
    getAppVersion().then((version) => {
      if (live) dispatchUpdate({ type: "VERSION_KNOWN", version });
    }, ignore);
    return () => {
      live = false;
    };
  }, []);

  const runUpdateCheck = useCallback(
    async (onRequest: boolean) => {
      if (onRequest) dispatchUpdate({ type: "CHECK_REQUESTED" });
      try {
        const result = await checkForUpdates();
        dispatchUpdate({ type: "CHECK_ANSWERED", result });
        const toast = checkAnswerToast(result, onRequest);
        if (toast) showToast(toast);
      } catch (error) {
        dispatchUpdate({ type: "CHECK_FAILED" });
        const toast = checkFailureToast(errorText(error), onRequest);
        if (toast) showToast(toast);
      }
    },
    [showToast],
  );

  const isMainWindow = documentWindow === null;
  useEffect(() => {
    if (!isMainWindow) return undefined;
    const timer = setTimeout(() => void runUpdateCheck(false), SILENT_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isMainWindow, runUpdateCheck]);

  const installUpdate = useCallback(async () => {
    dispatchUpdate({ type: "INSTALL_STARTED" });
    try {
      await downloadUpdate();
      dispatchUpdate({ type: "DOWNLOADED" });
      await applyUpdate();
    } catch (error) {
      dispatchUpdate({ type: "INSTALL_FAILED", message: errorText(error) });
    }
  }, []);

  const locked = mandatoryLock(update);
  const lockedRef = useRef(locked);
  lockedRef.current = locked;

  const requestWindowMode = useCallback(
    async (mode: WindowMode) => {
      if (mode === "idle" && lockedRef.current) return;
      try {
        await setWindowMode(mode, ...currentWindowModeArguments());
        dispatch({ type: mode === "idle" ? "COLLAPSE" : "EXPAND" });
      } catch {
        showToast(WINDOW_MODE_FAILED);
      }
    },
    [showToast],
  );

  // A mandatory update must stay in view until it is applied.
  useEffect(() => {
    if (isMainWindow && locked && app.windowMode === "idle") void requestWindowMode("expanded");
  }, [isMainWindow, locked, app.windowMode, requestWindowMode]);

  // Escape collapses the expanded window unless a page or dialog already handled it.
  useEffect(() => {
    if (!isMainWindow || app.windowMode !== "expanded") return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !event.defaultPrevented) void requestWindowMode("idle");
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isMainWindow, app.windowMode, requestWindowMode]);

  const timerKey = toastTimer(app.windowMode, app.toast);
  useEffect(() => {
    if (timerKey === null) return undefined;
    const timer = setTimeout(() => dispatch({ type: "DISMISS_TOAST" }), TOAST_DURATION_MS);
    return () => clearTimeout(timer);
  }, [timerKey]);

  // A partner page that the brand no longer allows falls back to home.
  useEffect(() => {
    if (allowedScreen(app.screen, partners) !== app.screen) dispatch({ type: "GO_HOME" });
  }, [app.screen, partners]);

  const changeSetting = useCallback(
    async (setting: SettingId, enabled: boolean) => {
      if (setting === "alwaysOnTop") {
        try {
          await setAlwaysOnTop(enabled);
        } catch {
          showToast(PIN_FAILED);
          return;
        }
      }
      dispatch({ type: "UPDATE_SETTING", setting, enabled });
      if (setting === "alwaysOnTop") showToast(enabled ? "窗口已保持置顶" : "已取消窗口置顶");
    },
    [showToast],
  );

  const changeFontScale = useCallback(
    (fontScale: FontScale) => {
      dispatch({ type: "UPDATE_FONT_SCALE", fontScale });
      if (!writeStoredText(FONT_SCALE_KEY, String(fontScale))) showToast(FONT_SCALE_NOT_SAVED);
    },
    [showToast],
  );

  const navigate = useCallback(
    (id: string) => {
      setCustomerCreate(false);
      if (id === "customers") setCustomerView("customers");
      dispatch(navigationAction(id, partners));
    },
    [partners],
  );

  const onQuickAction = useCallback(
    (id: string) => {
      const route = routeQuickAction(id);
      if (route.kind === "documentTool") {
        openDocumentTool(route.toolId).catch(() => showToast(OPEN_DOCUMENT_TOOL_FAILED));
        return;
      }
      setCustomerView(route.view);
      setCustomerCreate(route.create);
      dispatch({ type: "OPEN_MODULE", moduleId: "customers" });
    },
    [showToast],
  );

  const rootClass = app.reduceMotion ? "app-root reduced-motion" : "app-root";
  const style = rootStyle(app.fontScale);

  if (documentWindow) {
    return (
      <div className={rootClass} style={style}>
        <DocumentPlaceholder params={documentWindow} />
      </div>
    );
  }

  const presentation = toastPresentation(app.windowMode, app.toast);
  const screen = allowedScreen(app.screen, partners);
  const page =
    screen.kind === "settings" ? (
      <SettingsPage
        settings={app}
        fontScale={app.fontScale}
        version={update.version}
        updateState={update.state}
        onBack={goHome}
        onChange={(setting, enabled) => void changeSetting(setting, enabled)}
        onFontScaleChange={changeFontScale}
        onCheckForUpdates={() => void runUpdateCheck(true)}
        onToast={showToast}
        onQuit={() => void quit().catch(ignore)}
      />
    ) : (
      renderPage(screen, {
        goHome,
        showToast,
        openDocumentTool,
        onQuickAction,
        customerView,
        customerCreate,
      })
    );

  return (
    <div className={rootClass} style={style}>
      {app.windowMode === "idle" ? (
        <CapsuleView
          notice={presentation === "capsule" ? app.toast!.message : null}
          reduceMotion={app.reduceMotion}
          onExpand={() => void requestWindowMode("expanded")}
          drag={windowDrag}
        />
      ) : (
        <Shell
          active={activeDestination(screen, partners)}
          pinned={app.alwaysOnTop}
          partnersAllowed={partners}
          onCollapse={() => void requestWindowMode("idle")}
          onClose={() => void requestWindowMode("idle")}
          onTogglePin={() => void changeSetting("alwaysOnTop", !app.alwaysOnTop)}
          onNavigate={navigate}
          drag={windowDrag}
        >
          {page}
        </Shell>
      )}
      {presentation === "toast" && (
        <ToastView
          key={app.toast!.id}
          message={app.toast!.message}
          onDismiss={() => dispatch({ type: "DISMISS_TOAST" })}
        />
      )}
      {update.found && dialogVisible(update) && (
        <UpdateDialog
          update={update.found}
          state={update.state}
          error={update.error}
          canPostpone={canPostpone(update)}
          onInstall={() => void installUpdate()}
          onPostpone={() => dispatchUpdate({ type: "POSTPONED" })}
        />
      )}
    </div>
  );
}
