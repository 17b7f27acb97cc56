import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import { fakePage, type FakePage } from "../foundation/bridge/fakePage";
import type { HostOperation, TarnwickHost } from "../foundation/bridge/host";
import type { DesktopPlatform, UpdateCheckResult } from "../foundation/bridge/types";
import { FONT_SCALE_KEY } from "../foundation/storage/keys";
import type { SettingId } from "../foundation/settings/settingsModel";
import type { AppAction } from "./appState";
import {
  changeFontScale,
  hostSettings,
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

// What the page shows for a setting: the last value the root put into the app state.
function shownSetting(target: Recorder, setting: SettingId): boolean | undefined {
  const updates = target.actions.filter((a) => a.type === "UPDATE_SETTING" && a.setting === setting);
  const last = updates.at(-1);
  return last?.type === "UPDATE_SETTING" ? last.enabled : undefined;
}

const integration = (platform: DesktopPlatform, launchAtStartup = false) => () => ({ platform, launchAtStartup });

// Settings on a host that has already said which platform it is.
async function settingsOn(target: Recorder) {
  const settings = hostSettings(target);
  await settings.load(() => undefined);
  target.actions.length = 0;
  return settings;
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("hostSettings.change", () => {
  test.each<[boolean, string]>([
    [true, "窗口已保持置顶"],
    [false, "已取消窗口置顶"],
  ])("pin %s shows at once and reports the host's answer", async (enabled, toast) => {
    const fake = host({ SetAlwaysOnTop: () => null, GetDesktopIntegration: integration("linux") });
    usePage(fake.object);
    const target = recorder();
    const settings = await settingsOn(target);
    settings.change("alwaysOnTop", enabled);
    expect(target.actions).toEqual([{ type: "UPDATE_SETTING", setting: "alwaysOnTop", enabled }]);
    await settled();
    expect(fake.calls.at(-1)).toEqual(["SetAlwaysOnTop", [enabled]]);
    expect(target.toasts).toEqual([toast]);
  });

  test("a refused pin goes back to what it was and says so", async () => {
    usePage(host({ SetAlwaysOnTop: fail("denied"), GetDesktopIntegration: integration("linux") }).object);
    const target = recorder();
    const settings = await settingsOn(target);
    settings.change("alwaysOnTop", true);
    await settled();
    expect(target.actions).toEqual([
      { type: "UPDATE_SETTING", setting: "alwaysOnTop", enabled: true },
      { type: "UPDATE_SETTING", setting: "alwaysOnTop", enabled: false },
    ]);
    expect(target.toasts).toEqual(["置顶设置暂时无法更新"]);
  });

  test.each<[SettingId, DesktopPlatform]>([
    ["reduceMotion", "windows"],
    ["edgeSnap", "windows"],
    ["launchAtStartup", "windows"],
    ["reduceMotion", "linux"],
    ["edgeSnap", "linux"],
  ])("%s stays in the interface on %s", async (setting, platform) => {
    const fake = host({
      SetAlwaysOnTop: () => null,
      SetLaunchAtStartup: () => null,
      GetDesktopIntegration: integration(platform),
    });
    usePage(fake.object);
    const target = recorder();
    const settings = await settingsOn(target);
    settings.change(setting, false);
    await settled();
    expect(fake.calls.map(([name]) => name)).toEqual(["GetDesktopIntegration"]);
    expect(target.actions).toEqual([{ type: "UPDATE_SETTING", setting, enabled: false }]);
    expect(target.toasts).toEqual([]);
  });

  test.each<[boolean, string]>([
    [true, "已开启开机自动启动"],
    [false, "已关闭开机自动启动"],
  ])("log-in start %s on Linux is written by the host", async (enabled, toast) => {
    const fake = host({ SetLaunchAtStartup: () => null, GetDesktopIntegration: integration("linux") });
    usePage(fake.object);
    const target = recorder();
    const settings = await settingsOn(target);
    settings.change("launchAtStartup", enabled);
    await settled();
    expect(fake.calls.at(-1)).toEqual(["SetLaunchAtStartup", [enabled]]);
    expect(target.actions).toEqual([{ type: "UPDATE_SETTING", setting: "launchAtStartup", enabled }]);
    expect(target.toasts).toEqual([toast]);
  });

  test("a refused log-in start goes back to off and says so", async () => {
    usePage(
      host({
        SetLaunchAtStartup: fail("write autostart entry: denied"),
        GetDesktopIntegration: integration("linux"),
      }).object,
    );
    const target = recorder();
    const settings = await settingsOn(target);
    settings.change("launchAtStartup", true);
    await settled();
    expect(shownSetting(target, "launchAtStartup")).toBe(false);
    expect(target.toasts).toEqual(["开机自动启动设置暂时无法更新"]);
  });
});

// A host that answers each call only when the test releases it, oldest first.
function slowHost(answers: Record<string, () => unknown>) {
  const calls: [string, unknown[]][] = [];
  const waiting: Array<() => void> = [];
  const object: TarnwickHost = {};
  for (const [name, answer] of Object.entries(answers)) {
    object[name] = (...args) =>
      new Promise((resolve) => {
        calls.push([name, args]);
        waiting.push(() => resolve(answer()));
      });
  }
  const answerNext = async () => {
    waiting.shift()!();
    await settled();
  };
  return { object, calls, answerNext };
}

describe("switches against a host that answers slowly", () => {
  test.each<[SettingId, string, string]>([
    ["alwaysOnTop", "SetAlwaysOnTop", "已取消窗口置顶"],
    ["launchAtStartup", "SetLaunchAtStartup", "已关闭开机自动启动"],
  ])("%s flipped twice: the last flip stands, on the page and on the host", async (setting, operation, toast) => {
    const fake = slowHost({ [operation]: () => null, GetDesktopIntegration: integration("linux") });
    usePage(fake.object);
    const target = recorder();
    const settings = hostSettings(target);
    const loading = settings.load(() => undefined);
    await fake.answerNext();
    await loading;
    settings.change(setting, true);
    settings.change(setting, !shownSetting(target, setting));
    expect(shownSetting(target, setting)).toBe(false);
    await fake.answerNext();
    expect(shownSetting(target, setting)).toBe(false);
    await fake.answerNext();
    // One write at a time: the host got the first flip, then the last one.
    expect(fake.calls.filter(([name]) => name === operation)).toEqual([
      [operation, [true]],
      [operation, [false]],
    ]);
    expect(shownSetting(target, setting)).toBe(false);
    expect(target.toasts).toEqual([toast]);
  });

  test("the log-in start read on opening does not undo a flip made meanwhile", async () => {
    const fake = slowHost({ SetLaunchAtStartup: () => null, GetDesktopIntegration: integration("linux", false) });
    usePage(fake.object);
    const target = recorder();
    const platforms: DesktopPlatform[] = [];
    const settings = hostSettings(target);
    const loading = settings.load((platform) => platforms.push(platform));
    // Before the host said it is Linux, the page treats the switch as its own.
    settings.change("launchAtStartup", true);
    await fake.answerNext();
    await loading;
    expect(platforms).toEqual(["linux"]);
    expect(shownSetting(target, "launchAtStartup")).toBe(true);
    // The flip made before the platform was known reaches the host now.
    await fake.answerNext();
    expect(fake.calls.at(-1)).toEqual(["SetLaunchAtStartup", [true]]);
    expect(shownSetting(target, "launchAtStartup")).toBe(true);
    expect(target.toasts).toEqual(["已开启开机自动启动"]);
  });
});

describe("hostSettings.load", () => {
  test("takes the platform and the entry's presence from the host", async () => {
    usePage(host({ GetDesktopIntegration: integration("linux", true) }).object);
    const target = recorder();
    const platforms: DesktopPlatform[] = [];
    await hostSettings(target).load((platform) => platforms.push(platform));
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
    await hostSettings(target).load((platform) => seen.push(platform));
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
