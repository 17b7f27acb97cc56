import type { ReactNode } from "react";

export interface BusyButtonProps {
  busy: boolean;
  label: string;
  busyLabel: string;
  onClick: () => void;
  className?: string;
  icon?: ReactNode;
  // Not usable for another reason than running work.
  disabled?: boolean;
}

// A button that stays focusable while its work runs (aria-disabled, clicks ignored), so focus
// does not fall out of a dialog when saving starts.
export function BusyButton(props: BusyButtonProps) {
  return (
    <button
      type="button"
      className={props.className ?? "button-primary"}
      disabled={props.disabled}
      aria-disabled={props.busy}
      onClick={() => {
        if (!props.busy) props.onClick();
      }}
    >
      {props.icon}
      {props.icon && " "}
      {props.busy ? props.busyLabel : props.label}
    </button>
  );
}
