import { describe, expect, test } from "vitest";

import type { UpdateCheckResult } from "../bridge/types";
import {
  canPostpone,
  checkAnswerToast,
  checkFailureToast,
  dialogVisible,
  downloadSizeText,
  errorText,
  initialUpdateFlow,
  installLabel,
  mandatoryLock,
  packageManaged,
  packageManagerNotice,
  releaseNoteLines,
  updateReducer,
  type UpdateEvent,
  type UpdateFlow,
  type UpdateState,
} from "./updateFlow";

function offer(overrides: Partial<UpdateCheckResult> = {}): UpdateCheckResult {
  return {
    currentVersion: "0.3.7",
    latestVersion: "0.4.0",
    available: true,
    mandatory: false,
    publishedAt: "",
    downloadSize: 5242880,
    releaseNotes: ["a"],
    ...overrides,
  };
}

function run(events: UpdateEvent[]): UpdateFlow {
  return events.reduce(updateReducer, initialUpdateFlow());
}

const found = offer();
const latest = offer({ available: false, currentVersion: "0.4.1" });
const mandatory = offer({ mandatory: true });

describe("update flow", () => {
  test.each<[string, UpdateEvent[], UpdateState, boolean, string]>([
    ["start", [], "idle", false, ""],
    ["checking", [{ type: "CHECK_REQUESTED" }], "checking", false, ""],
    [
      "found",
      [{ type: "CHECK_REQUESTED" }, { type: "CHECK_ANSWERED", result: found }],
      "available",
      true,
      "",
    ],
    ["up to date", [{ type: "CHECK_ANSWERED", result: latest }], "idle", false, ""],
    [
      "a later answer without an update forgets the earlier one",
      [
        { type: "CHECK_ANSWERED", result: found },
        { type: "CHECK_ANSWERED", result: latest },
      ],
      "idle",
      false,
      "",
    ],
    ["check failed", [{ type: "CHECK_REQUESTED" }, { type: "CHECK_FAILED" }], "idle", false, ""],
    [
      "downloading",
      [{ type: "CHECK_ANSWERED", result: found }, { type: "INSTALL_STARTED" }],
      "downloading",
      true,
      "",
    ],
    [
      "applying",
      [
        { type: "CHECK_ANSWERED", result: found },
        { type: "INSTALL_STARTED" },
        { type: "DOWNLOADED" },
      ],
      "applying",
      true,
      "",
    ],
    [
      "download failed",
      [
        { type: "CHECK_ANSWERED", result: found },
        { type: "INSTALL_STARTED" },
        { type: "INSTALL_FAILED", message: "checksum mismatch" },
      ],
      "error",
      true,
      "checksum mismatch",
    ],
    [
      "failure without a message",
      [
        { type: "CHECK_ANSWERED", result: found },
        { type: "INSTALL_STARTED" },
        { type: "DOWNLOADED" },
        { type: "INSTALL_FAILED", message: "" },
      ],
      "error",
      true,
      "更新失败，请稍后重试",
    ],
    [
      "retry clears the error",
      [
        { type: "CHECK_ANSWERED", result: found },
        { type: "INSTALL_FAILED", message: "x" },
        { type: "INSTALL_STARTED" },
      ],
      "downloading",
      true,
      "",
    ],
    [
      "postponed",
      [{ type: "CHECK_ANSWERED", result: found }, { type: "POSTPONED" }],
      "idle",
      false,
      "",
    ],
  ])("%s", (_name, events, state, visible, error) => {
    const flow = run(events);
    expect(flow.state).toBe(state);
    expect(dialogVisible(flow)).toBe(visible);
    expect(flow.error).toBe(error);
  });

  test("the answer's current version becomes the shown version", () => {
    expect(run([{ type: "CHECK_ANSWERED", result: latest }]).version).toBe("0.4.1");
    expect(run([{ type: "VERSION_KNOWN", version: "1.2.3" }]).version).toBe("1.2.3");
    expect(initialUpdateFlow().version).toBe("0.3.7");
  });
});

test.each<[string, UpdateEvent[], boolean, boolean]>([
  ["optional update", [{ type: "CHECK_ANSWERED", result: found }], false, true],
  ["mandatory update", [{ type: "CHECK_ANSWERED", result: mandatory }], true, false],
  [
    "mandatory update downloading",
    [{ type: "CHECK_ANSWERED", result: mandatory }, { type: "INSTALL_STARTED" }],
    true,
    false,
  ],
  [
    "optional update downloading",
    [{ type: "CHECK_ANSWERED", result: found }, { type: "INSTALL_STARTED" }],
    false,
    false,
  ],
  [
    "optional update failed",
    [{ type: "CHECK_ANSWERED", result: found }, { type: "INSTALL_FAILED", message: "x" }],
    false,
    true,
  ],
  [
    "mandatory update while a new check runs",
    [{ type: "CHECK_ANSWERED", result: mandatory }, { type: "CHECK_REQUESTED" }],
    false,
    false,
  ],
  [
    "mandatory update of a package install",
    [{ type: "CHECK_ANSWERED", result: offer({ mandatory: true, packageManaged: true }) }],
    false,
    true,
  ],
  [
    "optional update of a package install",
    [{ type: "CHECK_ANSWERED", result: offer({ packageManaged: true }) }],
    false,
    true,
  ],
  ["nothing found", [], false, false],
])("%s: lock %s, postpone %s", (_name, events, lock, postpone) => {
  const flow = run(events);
  expect(mandatoryLock(flow)).toBe(lock);
  expect(canPostpone(flow)).toBe(postpone);
});

test.each<[UpdateState, string | null]>([
  ["available", "立即更新"],
  ["error", "重新下载"],
  ["downloading", null],
  ["applying", null],
  ["idle", null],
])("install button in %s", (state, label) => {
  expect(installLabel(state)).toBe(label);
});

test.each<[UpdateCheckResult, boolean, string | null]>([
  [latest, true, "当前 v0.4.1 已是最新版本"],
  [latest, false, null],
  [found, true, null],
])("answer toast %#", (result, onRequest, toast) => {
  expect(checkAnswerToast(result, onRequest)).toBe(toast);
});

test.each<[string, boolean, string | null]>([
  ["timeout", true, "检查更新失败：timeout"],
  ["", true, "检查更新失败：无法连接更新服务器"],
  ["timeout", false, null],
])("failure toast for %j (on request %s)", (message, onRequest, toast) => {
  expect(checkFailureToast(message, onRequest)).toBe(toast);
});

test.each<[unknown, string]>([
  [new Error("boom"), "boom"],
  ["text", "text"],
  [undefined, ""],
  [{ message: 1 }, ""],
])("error text of %j", (error, text) => {
  expect(errorText(error)).toBe(text);
});

test.each<[number, string]>([
  [0, "约 0.0 MB"],
  [5242880, "约 5.0 MB"],
  [1572864, "约 1.5 MB"],
  [12345678, "约 11.8 MB"],
])("size %d", (bytes, text) => {
  expect(downloadSizeText(bytes)).toBe(text);
});

test.each<[string[] | null, string[]]>([
  [["修复", "新增"], ["修复", "新增"]],
  [[], ["功能优化与稳定性改进"]],
  [null, ["功能优化与稳定性改进"]],
])("notes %j", (notes, lines) => {
  expect(releaseNoteLines(notes)).toEqual(lines);
});

test.each<[Partial<UpdateCheckResult>, boolean]>([
  [{ packageManaged: true }, true],
  [{ packageManaged: false }, false],
  [{}, false],
])("package install %j: %s", (overrides, expected) => {
  expect(packageManaged(offer(overrides))).toBe(expected);
});

test("the package install notice names the program and the version", () => {
  expect(packageManagerNotice("塔文盒子", "0.4.0")).toBe(
    "塔文盒子由系统软件包管理器安装，请通过软件包管理器更新到 0.4.0",
  );
});
