import { expect, test } from "vitest";

import type { DesktopPlatform } from "../bridge/types";
import { behavioursFor, FONT_SIZE_OPTIONS, platformLabel } from "./settingsModel";

test("font sizes in order", () => {
  expect(FONT_SIZE_OPTIONS.map((o) => `${o.label} ${o.value}%`)).toEqual([
    "缩小 90%",
    "标准 100%",
    "放大 115%",
    "特大 130%",
  ]);
});

test.each<[DesktopPlatform, string, string, string, boolean]>([
  ["windows", "alwaysOnTop", "窗口始终置顶", "让阿克米盒子保持在其他窗口上方", false],
  ["windows", "reduceMotion", "减少动态效果", "关闭悬浮和界面过渡动画", false],
  ["windows", "edgeSnap", "屏幕边缘吸附", "靠近桌面边缘时自动贴合", true],
  ["windows", "launchAtStartup", "开机自动启动", "登录 Windows 后自动启动阿克米盒子", true],
  ["linux", "alwaysOnTop", "窗口始终置顶", "让阿克米盒子保持在其他窗口上方", false],
  ["linux", "reduceMotion", "减少动态效果", "关闭悬浮和界面过渡动画", false],
  ["linux", "edgeSnap", "屏幕边缘吸附", "靠近桌面边缘时自动贴合", true],
  ["linux", "launchAtStartup", "开机自动启动", "登录系统后自动启动阿克米盒子", false],
])("%s behaviour %s", (platform, id, label, description, nextPhase) => {
  const behaviours = behavioursFor(platform);
  const index = behaviours.findIndex((b) => b.id === id);
  const behaviour = behaviours[index];
  expect(index).toBe(["alwaysOnTop", "reduceMotion", "edgeSnap", "launchAtStartup"].indexOf(id));
  expect(behaviour.label).toBe(label);
  expect(behaviour.description("阿克米盒子")).toBe(description);
  expect(behaviour.nextPhase).toBe(nextPhase);
});

test.each<[DesktopPlatform, string]>([
  ["linux", " Linux 桌面端"],
  ["windows", " Windows 桌面端"],
])("platform line on %s", (platform, label) => {
  expect(platformLabel(platform)).toBe(label);
});
