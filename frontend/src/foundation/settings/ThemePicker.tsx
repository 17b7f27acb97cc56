import { Check } from "lucide-react";
import { useRef, type KeyboardEvent } from "react";

import { useBrandTheme } from "../brand/BrandTheme";
import { THEME_LABELS, THEMES } from "../brand/themes";
import { THEME_SAVE_FAILED } from "./settingsModel";
import { themeIndexForKey } from "./themeKeys";

export interface ThemePickerProps {
  labelledBy: string;
  onToast: (message: string) => void;
}

// A radio group: only the current theme is in the tab order, arrows choose and move focus.
export function ThemePicker({ labelledBy, onToast }: ThemePickerProps) {
  const { themeId, setThemeId } = useBrandTheme();
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);

  const choose = (index: number): boolean => {
    const ok = setThemeId(THEME_LABELS[index].id);
    if (!ok) onToast(THEME_SAVE_FAILED);
    return ok;
  };
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const next = themeIndexForKey(event.key, index, THEME_LABELS.length);
    if (next === null) return;
    event.preventDefault();
    if (choose(next)) buttons.current[next]?.focus();
  };

  return (
    <div className="theme-picker" role="radiogroup" aria-labelledby={labelledBy}>
      {THEME_LABELS.map(({ id, label }, index) => {
        const current = id === themeId;
        const tokens = THEMES[id].tokens;
        return (
          <button
            key={id}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            type="button"
            role="radio"
            aria-checked={current}
            aria-label={`${label}主题`}
            tabIndex={current ? 0 : -1}
            className={current ? "theme-option is-active" : "theme-option"}
            onClick={() => choose(index)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            <span className="theme-swatches" aria-hidden="true">
              <span style={{ background: tokens.surfaceApp }} />
              <span style={{ background: tokens.surfacePanel }} />
              <span style={{ background: tokens.accent }} />
            </span>
            <span className="theme-label">{label}</span>
            {current && <Check size={13} aria-hidden="true" className="theme-check" />}
          </button>
        );
      })}
    </div>
  );
}
