import { Magnet, Pin, Power, Sparkles, type LucideIcon } from "lucide-react";

import { useBrand } from "../brand/BrandProvider";
import type { SettingId } from "./settingsModel";
import type { DesktopPlatform } from "../bridge/types";
import { behavioursFor, NEXT_PHASE_TOAST } from "./settingsModel";

const ICONS: Record<SettingId, LucideIcon> = {
  alwaysOnTop: Pin,
  reduceMotion: Sparkles,
  edgeSnap: Magnet,
  launchAtStartup: Power,
};

export interface BehaviourSwitchesProps {
  values: Record<SettingId, boolean>;
  platform: DesktopPlatform;
  onChange: (setting: SettingId, enabled: boolean) => void;
  onToast: (message: string) => void;
}

export function BehaviourSwitches({ values, platform, onChange, onToast }: BehaviourSwitchesProps) {
  const brand = useBrand();
  return (
    <ul className="behaviour-list">
      {behavioursFor(platform).map((behaviour) => {
        const Icon = ICONS[behaviour.id];
        const toggle = (enabled: boolean) => {
          onChange(behaviour.id, enabled);
          if (behaviour.nextPhase) onToast(NEXT_PHASE_TOAST);
        };
        return (
          <li key={behaviour.id} className="behaviour-row">
            <Icon size={16} aria-hidden="true" className="behaviour-icon" />
            <div className="behaviour-text">
              <span className="behaviour-label">
                {behaviour.label}
                {behaviour.nextPhase && <span className="tag">下一阶段</span>}
              </span>
              <span className="behaviour-description">{behaviour.description(brand.nameZh)}</span>
            </div>
            <label className="switch">
              <input
                type="checkbox"
                role="switch"
                aria-label={behaviour.label}
                checked={values[behaviour.id]}
                onChange={(event) => toggle(event.currentTarget.checked)}
              />
              <span className="switch-track" aria-hidden="true" />
            </label>
          </li>
        );
      })}
    </ul>
  );
}
