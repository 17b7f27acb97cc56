import { expect, test } from "vitest";

import type { Toast, WindowMode } from "./appState";
import { toastPresentation, toastTimer, type ToastPresentation } from "./toastTiming";

const toast: Toast = { id: 3, message: "窗口尺寸切换失败，请重试" };

test.each<[WindowMode, Toast | null, ToastPresentation, string | null]>([
  ["expanded", null, "none", null],
  ["idle", null, "none", null],
  ["expanded", toast, "toast", "3"],
  ["idle", toast, "capsule", null],
])("%s with %j", (mode, shown, presentation, timer) => {
  expect(toastPresentation(mode, shown)).toBe(presentation);
  expect(toastTimer(mode, shown)).toBe(timer);
});
