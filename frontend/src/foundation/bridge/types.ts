// The program's own records as they cross the bridge, unchanged.

export interface BrandConfig {
  tenantCode: string;
  nameZh: string;
  nameEn: string;
  shortMark: string;
  logoUrl: string;
  themeId: string;
  showCooperation: boolean;
  updateChannel: string;
}

export interface LaunchContext {
  mode: "main" | "document";
  toolId?: string;
  recordId?: string;
  sourceRecordId?: string;
  relationType?: string;
}

export interface UpdateCheckResult {
  currentVersion: string;
  latestVersion: string;
  available: boolean;
  mandatory: boolean;
  publishedAt: string;
  downloadSize: number;
  releaseNotes: string[] | null;
  // The system's package manager updates this install; absent from older hosts.
  packageManaged?: boolean;
}

export type DesktopPlatform = "linux" | "windows";

export interface DesktopIntegration {
  platform: DesktopPlatform;
  // The desktop's log-in entry for this program exists and is active.
  launchAtStartup: boolean;
}

export interface UpdateReadyResult {
  version: string;
  size: number;
}

export type WindowMode = "idle" | "expanded";
