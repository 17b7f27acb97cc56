import type { ReactNode } from "react";

export interface BusyButtonProps {
  busy: boolean;
  label: string;
  busyLabel: string;
  onClick: () => void;
  className?: string;
  icon?: ReactNode;
}

// A button that stays focusable while its work runs (aria-disabled, clicks ignored), so focus
// does not fall out of a dialog when saving starts.
export function BusyButton(props: BusyButtonProps) {
  return (
    <button
      type="button"
      className={props.className ?? "button-primary"}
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
