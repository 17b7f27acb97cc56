import { ArrowLeft, Monitor } from "lucide-react";
import { useId, useState } from "react";

import { useBrand } from "../brand/BrandProvider";
import type { DesktopPlatform } from "../bridge/types";
import type { SettingId } from "./settingsModel";
import type { FontScale } from "./fontScale";
import type { UpdateState } from "../update/updateFlow";
import { BackupPanel } from "./BackupPanel";
import { BehaviourSwitches } from "./BehaviourSwitches";
import { FontSizeBlock } from "./FontSizeBlock";
import { QuitConfirm } from "./QuitConfirm";
import { platformLabel } from "./settingsModel";
import { SystemPanel } from "./SystemPanel";
import { ThemePicker } from "./ThemePicker";
import "./settings.css";

export interface SettingsPageProps {
  settings: Record<SettingId, boolean>;
  platform: DesktopPlatform;
  fontScale?: FontScale;
  version: string;
  updateState: UpdateState;
  onBack: () => void;
  onChange: (setting: SettingId, enabled: boolean) => void;
  onFontScaleChange: (value: FontScale) => void;
  onCheckForUpdates: () => void;
  onToast: (message: string) => void;
  onQuit: () => void;
}

// Stores nothing itself: the theme goes through the brand theme, everything else to the root.
export function SettingsPage(props: SettingsPageProps) {
  const brand = useBrand();
  const themeHeadingId = useId();
  const [confirmingQuit, setConfirmingQuit] = useState(false);

  return (
    <div className="settings-page">
      <header className="settings-header">
        <button
          type="button"
          className="button-ghost"
          aria-label="返回工作台"
          title="返回工作台"
          onClick={props.onBack}
        >
          <ArrowLeft size={16} aria-hidden="true" />
        </button>
        <div>
          <p className="settings-kicker">SYSTEM / PREFERENCES</p>
          <h1>桌面设置</h1>
        </div>
        <span className="settings-platform">
          <Monitor size={13} aria-hidden="true" />
          {platformLabel(props.platform)}
        </span>
      </header>
      <div className="settings-columns">
        <div className="settings-groups">
          <section className="settings-group">
            <p className="settings-index">01</p>
            <h2 id={themeHeadingId}>外观主题</h2>
            <p className="settings-hint">{`选择${brand.nameZh}的界面配色`}</p>
            <ThemePicker labelledBy={themeHeadingId} onToast={props.onToast} />
            <FontSizeBlock
              fontScale={props.fontScale ?? 100}
              onChange={props.onFontScaleChange}
            />
          </section>
          <section className="settings-group">
            <p className="settings-index">02</p>
            <h2>窗口行为</h2>
            <p className="settings-hint">{`管理${brand.nameZh}在桌面上的工作方式`}</p>
            <BehaviourSwitches
              values={props.settings}
              platform={props.platform}
              onChange={props.onChange}
              onToast={props.onToast}
            />
          </section>
          <BackupPanel />
        </div>
        <SystemPanel
          version={props.version}
          updateState={props.updateState}
          onCheckForUpdates={props.onCheckForUpdates}
          onQuit={() => setConfirmingQuit(true)}
        />
      </div>
      {confirmingQuit && (
        <QuitConfirm onCancel={() => setConfirmingQuit(false)} onConfirm={props.onQuit} />
      )}
    </div>
  );
}
