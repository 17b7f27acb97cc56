import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { fakePage, type FakePage } from "../foundation/bridge/fakePage";
import type { HostOperation, TarnwickHost } from "../foundation/bridge/host";
import type { DesktopPlatform, UpdateCheckResult } from "../foundation/bridge/types";
import { FONT_SCALE_KEY } from "../foundation/storage/keys";
import type { SettingId } from "../foundation/settings/settingsModel";
import type { AppAction } from "./appState";
import {
  changeFontScale,
  changeSetting,
  loadDesktopIntegration,
  installUpdate,
  requestWindowMode,
  runQuickAction,
  runUpdateCheck,
  type CustomerRoute,
  type RootTarget,
} from "./rootCommands";
import type { UpdateEvent } from "../foundation/update/updateFlow";

interface Recorder extends RootTarget {
  actions: AppAction[];
  events: UpdateEvent[];
  toasts: string[];
}

function recorder(): Recorder {
  const target: Recorder = {
    actions: [],
    events: [],
    toasts: [],
    dispatch: (action) => target.actions.push(action),
    dispatchUpdate: (event) => target.events.push(event),
    showToast: (message) => target.toasts.push(message),
  };
  return target;
}

// A host binding object that records every call and answers from the given table.
function host(answers: Record<string, (...args: unknown[]) => unknown>) {
  const calls: [string, unknown[]][] = [];
  const object: TarnwickHost = {};
  for (const [name, answer] of Object.entries(answers)) {
    const operation: HostOperation = async (...args) => {
      calls.push([name, args]);
      return answer(...args);
    };
    object[name] = operation;
  }
  return { object, calls };
}

function fail(message: string) {
  return () => {
    throw new Error(message);
  };
}

let page: FakePage;

function usePage(hostObject?: TarnwickHost) {
  page = fakePage("http://127.0.0.1:5173/", hostObject);
  vi.stubGlobal("window", {
    ...page,
    screen: { availLeft: 10, availTop: 20, availWidth: 1900, availHeight: 1040 },
    devicePixelRatio: 1.25,
  });
}

beforeEach(() => usePage());
afterEach(() => vi.unstubAllGlobals());

describe("requestWindowMode", () => {
  test.each<["idle" | "expanded", boolean, AppAction[], number]>([
    ["idle", false, [{ type: "COLLAPSE" }], 1],
    ["expanded", false, [{ type: "EXPAND" }], 1],
    ["idle", true, [], 0],
    ["expanded", true, [{ type: "EXPAND" }], 1],
  ])("%s (locked %s)", async (mode, locked, actions, hostCalls) => {
    const fake = host({ SetWindowMode: () => null });
    usePage(fake.object);
    const target = recorder();
    await requestWindowMode(target, mode, locked);
    expect(target.actions).toEqual(actions);
    expect(fake.calls.length).toBe(hostCalls);
    if (hostCalls) {
      expect(fake.calls[0]).toEqual(["SetWindowMode", [mode, 10, 20, 1900, 1040, 1.25]]);
    }
  });

  test("a refused change keeps the mode and says so", async () => {
    usePage(host({ SetWindowMode: fail("no window") }).object);
    const target = recorder();
    await requestWindowMode(target, "idle", false);
    expect(target.actions).toEqual([]);
    expect(target.toasts).toEqual(["窗口尺寸切换失败，请重试"]);
  });
});

describe("changeSetting", () => {
  test.each<[boolean, string]>([
    [true, "窗口已保持置顶"],
    [false, "已取消窗口置顶"],
  ])("pin %s asks the host first", async (enabled, toast) => {
    const fake = host({ SetAlwaysOnTop: () => null });
    usePage(fake.object);
    const target = recorder();
    await changeSetting(target, "alwaysOnTop", enabled);
    expect(fake.calls).toEqual([["SetAlwaysOnTop", [enabled]]]);
    expect(target.actions).toEqual([{ type: "UPDATE_SETTING", setting: "alwaysOnTop", enabled }]);
    expect(target.toasts).toEqual([toast]);
  });

  test("a refused pin changes nothing", async () => {
    usePage(host({ SetAlwaysOnTop: fail("denied") }).object);
    const target = recorder();
    await changeSetting(target, "alwaysOnTop", true);
    expect(target.actions).toEqual([]);
    expect(target.toasts).toEqual(["置顶设置暂时无法更新"]);
  });

  test.each<[SettingId, DesktopPlatform]>([
    ["reduceMotion", "windows"],
    ["edgeSnap", "windows"],
    ["launchAtStartup", "windows"],
    ["reduceMotion", "linux"],
    ["edgeSnap", "linux"],
  ])("%s stays in the interface on %s", async (setting, platform) => {
    const fake = host({ SetAlwaysOnTop: () => null, SetLaunchAtStartup: () => null });
    usePage(fake.object);
    const target = recorder();
    await changeSetting(target, setting, false, platform);
    expect(fake.calls).toEqual([]);
    expect(target.actions).toEqual([{ type: "UPDATE_SETTING", setting, enabled: false }]);
    expect(target.toasts).toEqual([]);
  });

  test.each<[boolean, string]>([
    [true, "已开启开机自动启动"],
    [false, "已关闭开机自动启动"],
  ])("log-in start %s on Linux asks the host first", async (enabled, toast) => {
    const fake = host({ SetLaunchAtStartup: () => null });
    usePage(fake.object);
    const target = recorder();
    await changeSetting(target, "launchAtStartup", enabled, "linux");
    expect(fake.calls).toEqual([["SetLaunchAtStartup", [enabled]]]);
    expect(target.actions).toEqual([{ type: "UPDATE_SETTING", setting: "launchAtStartup", enabled }]);
    expect(target.toasts).toEqual([toast]);
  });

  test("a refused log-in start changes nothing", async () => {
    usePage(host({ SetLaunchAtStartup: fail("write autostart entry: denied") }).object);
    const target = recorder();
    await changeSetting(target, "launchAtStartup", true, "linux");
    expect(target.actions).toEqual([]);
    expect(target.toasts).toEqual(["开机自动启动设置暂时无法更新"]);
  });
});

describe("loadDesktopIntegration", () => {
  test("takes the platform and the entry's presence from the host", async () => {
    usePage(host({ GetDesktopIntegration: () => ({ platform: "linux", launchAtStartup: true }) }).object);
    const target = recorder();
    const platforms: DesktopPlatform[] = [];
    await loadDesktopIntegration(target, (platform) => platforms.push(platform));
    expect(platforms).toEqual(["linux"]);
    expect(target.actions).toEqual([
      { type: "UPDATE_SETTING", setting: "launchAtStartup", enabled: true },
    ]);
  });

  test.each<[string, TarnwickHost | undefined, DesktopPlatform[]]>([
    ["without a host", undefined, ["windows"]],
    ["when the host fails", host({ GetDesktopIntegration: fail("read autostart entry") }).object, []],
  ])("%s", async (_name, hostObject, platforms) => {
    usePage(hostObject);
    const target = recorder();
    const seen: DesktopPlatform[] = [];
    await loadDesktopIntegration(target, (platform) => seen.push(platform));
    expect(seen).toEqual(platforms);
    expect(target.actions).toEqual(
      platforms.length ? [{ type: "UPDATE_SETTING", setting: "launchAtStartup", enabled: false }] : [],
    );
  });
});

describe("changeFontScale", () => {
  test("applies and stores the size", () => {
    const target = recorder();
    changeFontScale(target, 115);
    expect(target.actions).toEqual([{ type: "UPDATE_FONT_SCALE", fontScale: 115 }]);
    expect(page.localStorage.getItem(FONT_SCALE_KEY)).toBe("115");
    expect(target.toasts).toEqual([]);
  });

  test("a full store keeps the size applied and says it was not saved", () => {
    page.localStorage.failWrites = true;
    const target = recorder();
    changeFontScale(target, 130);
    expect(target.actions).toEqual([{ type: "UPDATE_FONT_SCALE", fontScale: 130 }]);
    expect(page.localStorage.getItem(FONT_SCALE_KEY)).toBeNull();
    expect(target.toasts).toEqual(["字体大小已应用，但保存失败"]);
  });
});

const latest: UpdateCheckResult = {
  currentVersion: "0.3.7",
  latestVersion: "0.3.7",
  available: false,
  mandatory: false,
  publishedAt: "",
  downloadSize: 0,
  releaseNotes: [],
};
const offer: UpdateCheckResult = { ...latest, latestVersion: "0.4.0", available: true };

describe("runUpdateCheck", () => {
  const asked = ["CHECK_REQUESTED", "CHECK_ANSWERED"];
  const askedFailed = ["CHECK_REQUESTED", "CHECK_FAILED"];
  test.each<[string, () => unknown, boolean, string[], string[]]>([
    ["up to date on request", () => latest, true, asked, ["当前 v0.3.7 已是最新版本"]],
    ["up to date, silent", () => latest, false, ["CHECK_ANSWERED"], []],
    ["found, silent", () => offer, false, ["CHECK_ANSWERED"], []],
    ["found on request", () => offer, true, asked, []],
    ["failed on request", fail("timeout"), true, askedFailed, ["检查更新失败：timeout"]],
    ["failed, no text", fail(""), true, askedFailed, ["检查更新失败：无法连接更新服务器"]],
    ["failed, silent", fail("timeout"), false, ["CHECK_FAILED"], []],
  ])("%s", async (_name, answer, onRequest, events, toasts) => {
    usePage(host({ CheckForUpdates: answer }).object);
    const target = recorder();
    await runUpdateCheck(target, onRequest);
    expect(target.events.map((event) => event.type)).toEqual(events);
    expect(target.toasts).toEqual(toasts);
  });

  test("browser mode answers with its own version and nothing to install", async () => {
    const target = recorder();
    await runUpdateCheck(target, true);
    expect(target.toasts).toEqual(["当前 v0.3.0 已是最新版本"]);
  });
});

describe("installUpdate", () => {
  test.each<[string, Record<string, () => unknown>, UpdateEvent[]]>([
    [
      "downloads then applies",
      { DownloadUpdate: () => ({ version: "0.4.0", size: 1 }), ApplyUpdate: () => null },
      [{ type: "INSTALL_STARTED" }, { type: "DOWNLOADED" }],
    ],
    [
      "a failed download",
      { DownloadUpdate: fail("checksum mismatch"), ApplyUpdate: () => null },
      [{ type: "INSTALL_STARTED" }, { type: "INSTALL_FAILED", message: "checksum mismatch" }],
    ],
    [
      "a failed apply",
      { DownloadUpdate: () => null, ApplyUpdate: fail("") },
      [
        { type: "INSTALL_STARTED" },
        { type: "DOWNLOADED" },
        { type: "INSTALL_FAILED", message: "" },
      ],
    ],
  ])("%s", async (_name, answers, events) => {
    usePage(host(answers).object);
    const target = recorder();
    await installUpdate(target);
    expect(target.events).toEqual(events);
  });

  test("browser mode cannot install", async () => {
    const target = recorder();
    await installUpdate(target);
    expect(target.events.at(-1)).toEqual({
      type: "INSTALL_FAILED",
      message: "自动更新仅在桌面程序中可用",
    });
  });
});

describe("runQuickAction", () => {
  test.each<[string, CustomerRoute]>([
    ["customers", { view: "customers", create: false }],
    ["quote", { view: "quotes", create: false }],
    ["customer", { view: "customers", create: true }],
  ])("%s opens the customer workspace", async (id, route) => {
    const target = recorder();
    const routes: CustomerRoute[] = [];
    await runQuickAction(target, id, (next) => routes.push(next));
    expect(routes).toEqual([route]);
    expect(target.actions).toEqual([{ type: "OPEN_MODULE", moduleId: "customers" }]);
  });

  test("a tool id opens its window", async () => {
    const fake = host({ OpenDocumentTool: () => null });
    usePage(fake.object);
    const target = recorder();
    await runQuickAction(target, "packing-list", () => undefined);
    expect(fake.calls).toEqual([["OpenDocumentTool", ["packing-list"]]]);
    expect(target.toasts).toEqual([]);
  });

  test("a window that does not open is reported", async () => {
    usePage(host({ OpenDocumentTool: fail("spawn failed") }).object);
    const target = recorder();
    await runQuickAction(target, "quotation", () => undefined);
    expect(target.toasts).toEqual(["新建单据窗口打开失败，请重试"]);
  });
});
