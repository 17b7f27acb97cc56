import { expect, test } from "vitest";

import { BEHAVIOURS, FONT_SIZE_OPTIONS } from "./settingsModel";

test("font sizes in order", () => {
  expect(FONT_SIZE_OPTIONS.map((o) => `${o.label} ${o.value}%`)).toEqual([
    "缩小 90%",
    "标准 100%",
    "放大 115%",
    "特大 130%",
  ]);
});

test.each([
  ["alwaysOnTop", "窗口始终置顶", "让阿克米盒子保持在其他窗口上方", false],
  ["reduceMotion", "减少动态效果", "关闭悬浮和界面过渡动画", false],
  ["edgeSnap", "屏幕边缘吸附", "靠近桌面边缘时自动贴合", true],
  ["launchAtStartup", "开机自动启动", "登录 Windows 后自动启动阿克米盒子", true],
])("behaviour %s", (id, label, description, nextPhase) => {
  const index = BEHAVIOURS.findIndex((b) => b.id === id);
  const behaviour = BEHAVIOURS[index];
  expect(index).toBe(["alwaysOnTop", "reduceMotion", "edgeSnap", "launchAtStartup"].indexOf(id));
  expect(behaviour.label).toBe(label);
  expect(behaviour.description("阿克米盒子")).toBe(description);
  expect(behaviour.nextPhase).toBe(nextPhase);
});
