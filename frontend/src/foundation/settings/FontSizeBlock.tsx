import { RotateCcw } from "lucide-react";

import { DEFAULT_FONT_SCALE, type FontScale } from "./fontScale";
import { FONT_SIZE_OPTIONS } from "./settingsModel";

export interface FontSizeBlockProps {
  fontScale: FontScale;
  onChange: (value: FontScale) => void;
}

export function FontSizeBlock({ fontScale, onChange }: FontSizeBlockProps) {
  return (
    <div className="font-size-block">
      <div className="font-size-heading">
        <div>
          <h3>界面字体大小</h3>
          <p>放大整个工作区，方便阅读和操作</p>
        </div>
        <button
          type="button"
          className="button-ghost"
          aria-label="恢复默认字体大小"
          title="恢复默认字体大小"
          disabled={fontScale === DEFAULT_FONT_SCALE}
          onClick={() => onChange(DEFAULT_FONT_SCALE)}
        >
          <RotateCcw size={13} aria-hidden="true" />
        </button>
      </div>
      <div className="font-size-options" role="group" aria-label="界面字体大小">
        {FONT_SIZE_OPTIONS.map(({ value, label }) => (
          <button
            key={value}
            type="button"
            aria-label={`${label} ${value}%`}
            aria-pressed={fontScale === value}
            className={fontScale === value ? "font-size-option is-active" : "font-size-option"}
            onClick={() => onChange(value)}
          >
            <span>{label}</span>
            <span className="font-size-value">{`${value}%`}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
