import {
  useCallback,
  useEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  type CSSProperties,
} from "react";

import { beginWindowDrag, endWindowDrag, getAppVersion, getLaunchContext, isDesktop, markUpdateHealthy, moveWindowDrag, quit } from "../foundation/bridge";
import { DocumentEditor, openDocumentTool } from "../documents";
import type { DesktopPlatform } from "../foundation/bridge/types";
import { useBrand } from "../foundation/brand/BrandProvider";
import { adoptRestoredInterfaceKeys } from "../foundation/settings/adoptRestoredKeys";
import { SettingsPage } from "../foundation/settings/SettingsPage";
import { readStoredText } from "../foundation/storage/storage";
import { appReducer, initialAppState, type WindowMode } from "./appState";
import { CapsuleView } from "../foundation/shell/CapsuleView";
import {
  documentWindowFromContext,
  documentWindowFromSearch,
  type DocumentWindowParams,
} from "./documentWindow";
import { FONT_SCALE_KEY, fontScaleFactor, parseFontScale, type FontScale } from "../foundation/settings/fontScale";
import {
  activeDestination,
  allowedScreen,
  initialScreen,
  navigationAction,
} from "./navigation";
import { partnerPagesAllowed } from "../foundation/shell/destinations";
import { renderPage } from "./pages";
import type { CustomerView } from "./quickActions";
import {
  changeFontScale,
  hostSettings,
  installUpdate,
  requestWindowMode,
  runQuickAction,
  runUpdateCheck,
  type RootTarget,
} from "./rootCommands";
import { Shell } from "../foundation/shell/Shell";
import "../foundation/shell/shell.css";
import { ToastView } from "../foundation/shell/ToastView";
import { TOAST_DURATION_MS, toastPresentation, toastTimer } from "./toastTiming";
import { UpdateDialog } from "../foundation/shell/UpdateDialog";
import {
  canPostpone,
  dialogVisible,
  initialUpdateFlow,
  mandatoryLock,
  updateReducer,
} from "../foundation/update/updateFlow";
import type { WindowDragHandlers } from "../foundation/shell/windowDrag";

const SILENT_CHECK_DELAY_MS = 1800;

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
  // In the desktop program the host decides what a window is; until it has answered, neither
  // the shell nor an editor is shown, so a document window never flashes the shell.
  const [launchKnown, setLaunchKnown] = useState(() => documentWindow !== null || !isDesktop());
  const [update, dispatchUpdate] = useReducer(updateReducer, undefined, initialUpdateFlow);
  const [platform, setPlatform] = useState<DesktopPlatform>("windows");
  const [customerCreate, setCustomerCreate] = useState(false);
  const [customerView, setCustomerView] = useState<CustomerView>("customers");
  const [customerVisit, setCustomerVisit] = useState(0);

  const showToast = useCallback((message: string) => dispatch({ type: "SHOW_TOAST", message }), []);
  const goHome = useCallback(() => dispatch({ type: "GO_HOME" }), []);

  useEffect(reportHealthyOnce, []);
  // Keys a command-line restore left for the page: written into storage, then shown.
  useEffect(() => {
    void adoptRestoredInterfaceKeys(brand.tenantCode).then((written) => {
      if (written) window.location.reload();
    });
  }, [brand.tenantCode]);

  useEffect(() => {
    let live = true;
    getLaunchContext()
      .then((context) => {
        const params = documentWindowFromContext(context);
        if (live && params) setDocumentWindow(params);
      }, ignore)
      .finally(() => live && setLaunchKnown(true));
    getAppVersion().then((version) => {
      if (live) dispatchUpdate({ type: "VERSION_KNOWN", version });
    }, ignore);
    return () => {
      live = false;
    };
  }, []);

  const target = useMemo<RootTarget>(
    () => ({ dispatch, dispatchUpdate, showToast }),
    [showToast],
  );
  const checkNow = useCallback((onRequest: boolean) => runUpdateCheck(target, onRequest), [target]);

  const settings = useMemo(() => hostSettings(target), [target]);
  useEffect(() => void settings.load(setPlatform), [settings]);

  const isMainWindow = documentWindow === null;
  useEffect(() => {
    if (!isMainWindow) return undefined;
    const timer = setTimeout(() => void checkNow(false), SILENT_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isMainWindow, checkNow]);

  const locked = mandatoryLock(update);
  const lockedRef = useRef(locked);
  lockedRef.current = locked;

  const changeWindowMode = useCallback(
    (mode: WindowMode) => requestWindowMode(target, mode, lockedRef.current),
    [target],
  );

  // A mandatory update must stay in view until it is applied.
  useEffect(() => {
    if (isMainWindow && locked && app.windowMode === "idle") void changeWindowMode("expanded");
  }, [isMainWindow, locked, app.windowMode, changeWindowMode]);

  // Escape collapses the expanded window unless a page or dialog already handled it.
  useEffect(() => {
    if (!isMainWindow || app.windowMode !== "expanded") return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !event.defaultPrevented) void changeWindowMode("idle");
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isMainWindow, app.windowMode, changeWindowMode]);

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

  const navigate = useCallback(
    (id: string) => {
      setCustomerCreate(false);
      if (id === "customers") {
        setCustomerView("customers");
        setCustomerVisit((visit) => visit + 1);
      }
      dispatch(navigationAction(id, partners));
    },
    [partners],
  );

  const onQuickAction = useCallback(
    (id: string) =>
      void runQuickAction(target, id, (route) => {
        setCustomerView(route.view);
        setCustomerCreate(route.create);
      }),
    [target],
  );

  const rootClass = app.reduceMotion ? "app-root reduced-motion" : "app-root";
  const style = rootStyle(app.fontScale);

  if (!launchKnown) return <div className={rootClass} style={style} />;

  if (documentWindow) {
    return (
      <div className={rootClass} style={style}>
        <DocumentEditor request={documentWindow} />
      </div>
    );
  }

  const presentation = toastPresentation(app.windowMode, app.toast);
  const screen = allowedScreen(app.screen, partners);
  const page =
    screen.kind === "settings" ? (
      <SettingsPage
        settings={app}
        platform={platform}
        fontScale={app.fontScale}
        version={update.version}
        updateState={update.state}
        onBack={goHome}
        onChange={settings.change}
        onFontScaleChange={(value) => changeFontScale(target, value)}
        onCheckForUpdates={() => void checkNow(true)}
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
        customerVisit,
      })
    );

  return (
    <div className={rootClass} style={style}>
      {app.windowMode === "idle" ? (
        <CapsuleView
          notice={presentation === "capsule" ? app.toast!.message : null}
          reduceMotion={app.reduceMotion}
          onExpand={() => void changeWindowMode("expanded")}
          drag={windowDrag}
        />
      ) : (
        <Shell
          active={activeDestination(screen, partners)}
          pinned={app.alwaysOnTop}
          partnersAllowed={partners}
          onCollapse={() => void changeWindowMode("idle")}
          onClose={() => void changeWindowMode("idle")}
          onTogglePin={() => settings.change("alwaysOnTop", !app.alwaysOnTop)}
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
          onInstall={() => void installUpdate(target)}
          onPostpone={() => dispatchUpdate({ type: "POSTPONED" })}
        />
      )}
    </div>
  );
}
