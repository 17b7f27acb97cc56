import { LogOut, RefreshCw } from "lucide-react";

import { useBrand } from "../brand/BrandProvider";
import type { UpdateState } from "../update/updateFlow";
import { RUNTIME_CORE } from "./settingsModel";

export interface SystemPanelProps {
  version: string;
  updateState: UpdateState;
  onCheckForUpdates: () => void;
  onQuit: () => void;
}

export function SystemPanel({ version, updateState, onCheckForUpdates, onQuit }: SystemPanelProps) {
  const brand = useBrand();
  const checking = updateState === "checking";
  const quitLabel = `完全退出${brand.nameZh}`;
  return (
    <section className="system-panel">
      <p className="settings-kicker">{`${brand.shortMark} STATUS`}</p>
      <h2>{brand.nameZh}</h2>
      <dl className="system-facts">
        <div>
          <dt>版本</dt>
          <dd>{`v${version}`}</dd>
        </div>
        <div>
          <dt>运行内核</dt>
          <dd>{RUNTIME_CORE}</dd>
        </div>
        <div>
          <dt>技能数量</dt>
          <dd>7 项</dd>
        </div>
      </dl>
      <p className="system-status">
        <span className="status-dot" aria-hidden="true" /> 系统运行正常
      </p>
      <button
        type="button"
        className="system-action"
        aria-label="检查更新"
        disabled={checking}
        onClick={onCheckForUpdates}
      >
        <RefreshCw size={15} aria-hidden="true" className={checking ? "spin" : undefined} />
        <span className="system-action-text">
          <strong>{checking ? "正在检查..." : "检查更新"}</strong>
          <small>{`获取${brand.nameZh}最新版本`}</small>
        </span>
      </button>
      <button
        type="button"
        className="system-action is-danger"
        aria-label={quitLabel}
        onClick={onQuit}
      >
        <LogOut size={15} aria-hidden="true" />
        <span className="system-action-text">
          <strong>{quitLabel}</strong>
          <small>结束窗口和后台进程</small>
        </span>
      </button>
    </section>
  );
}
