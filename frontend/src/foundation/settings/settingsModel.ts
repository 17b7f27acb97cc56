// What the settings page offers: font sizes and the window behaviours, in display order.
import type { DesktopPlatform } from "../bridge/types";
import type { FontScale } from "./fontScale";

// The window behaviours the settings page switches.
export type SettingId = "alwaysOnTop" | "reduceMotion" | "edgeSnap" | "launchAtStartup";

export interface FontSizeOption {
  value: FontScale;
  label: string;
}

export const FONT_SIZE_OPTIONS: readonly FontSizeOption[] = [
  { value: 90, label: "缩小" },
  { value: 100, label: "标准" },
  { value: 115, label: "放大" },
  { value: 130, label: "特大" },
];

export interface BehaviourOption {
  id: SettingId;
  label: string;
  description: (nameZh: string) => string;
  // Shown but not yet acted on by the host.
  nextPhase: boolean;
}

const WINDOWS_BEHAVIOURS: readonly BehaviourOption[] = [
  {
    id: "alwaysOnTop",
    label: "窗口始终置顶",
    description: (nameZh) => `让${nameZh}保持在其他窗口上方`,
    nextPhase: false,
  },
  {
    id: "reduceMotion",
    label: "减少动态效果",
    description: () => "关闭悬浮和界面过渡动画",
    nextPhase: false,
  },
  {
    id: "edgeSnap",
    label: "屏幕边缘吸附",
    description: () => "靠近桌面边缘时自动贴合",
    nextPhase: true,
  },
  {
    id: "launchAtStartup",
    label: "开机自动启动",
    description: (nameZh) => `登录 Windows 后自动启动${nameZh}`,
    nextPhase: true,
  },
];

// On Linux the host keeps the log-in start (an XDG autostart entry).
const LINUX_BEHAVIOURS: readonly BehaviourOption[] = WINDOWS_BEHAVIOURS.map((behaviour) =>
  behaviour.id === "launchAtStartup"
    ? {
        ...behaviour,
        description: (nameZh: string) => `登录系统后自动启动${nameZh}`,
        nextPhase: false,
      }
    : behaviour,
);

export function behavioursFor(platform: DesktopPlatform): readonly BehaviourOption[] {
  return platform === "linux" ? LINUX_BEHAVIOURS : WINDOWS_BEHAVIOURS;
}

// The platform line of the page header, after its monitor icon.
export function platformLabel(platform: DesktopPlatform): string {
  return platform === "linux" ? " Linux 桌面端" : " Windows 桌面端";
}

export const NEXT_PHASE_TOAST = "设置已更新，原生能力将在下一阶段接入";
export const THEME_SAVE_FAILED = "主题保存失败，请重试";

// The desktop framework and the web view it hosts, as shown in the system panel.
export const RUNTIME_CORE = ["GTK", "WebKitGTK"].join(" + ");
