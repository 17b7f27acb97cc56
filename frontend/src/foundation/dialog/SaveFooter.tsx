import type { ReactNode } from "react";

import { BusyButton } from "./BusyButton";

export interface SaveFooterProps {
  saving: boolean;
  label: string;
  onSave: () => void;
  onCancel: () => void;
  busyLabel?: string;
  icon?: ReactNode;
  saveClassName?: string;
  // Shown before the two buttons, at the footer's start.
  extra?: ReactNode;
  // Focus starts on "取消" (a dialog whose action cannot be undone).
  focusCancel?: boolean;
  // The save button is unusable for another reason than saving.
  disabled?: boolean;
}

// "取消" and the dialog's save button, which reads busyLabel while saving.
export function SaveFooter(props: SaveFooterProps) {
  return (
    <>
      {props.extra}
      <button
        type="button"
        className="button-secondary"
        data-autofocus={props.focusCancel ? true : undefined}
        onClick={props.onCancel}
      >
        取消
      </button>
      <BusyButton
        className={props.saveClassName}
        busy={props.saving}
        disabled={props.disabled}
        label={props.label}
        busyLabel={props.busyLabel ?? "保存中"}
        icon={props.icon}
        onClick={props.onSave}
      />
    </>
  );
}
