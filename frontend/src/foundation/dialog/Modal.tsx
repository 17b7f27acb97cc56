import { X } from "lucide-react";
import { useEffect, useId, useRef, useState, type MouseEvent, type ReactNode } from "react";

import { DialogMessage } from "./DialogMessage";
import { cycledFocus, focusableIn } from "./focusCycle";
import "./modal.css";

export interface ModalProps {
  title: string;
  closeLabel: string;
  onClose: () => void;
  children: ReactNode;
  kicker?: string;
  subtitle?: string;
  footer?: ReactNode;
  // A message about the whole form or from the host: an alert above the footer.
  error?: string;
  closeOnBackdrop?: boolean;
  size?: "small" | "medium" | "large";
  // Where focus goes on closing when the control that opened the dialog is gone.
  returnFocus?: () => HTMLElement | null;
}

// A modal dialog: focus moves in (to the control marked data-autofocus, else the first one),
// Tab and Shift+Tab stay inside, Escape closes, and focus goes back to the opener.
export function Modal(props: ModalProps) {
  const { onClose } = props;
  const headingId = useId();
  const subtitleId = useId();
  const dialog = useRef<HTMLDivElement>(null);
  const returnFocus = useRef(props.returnFocus);
  returnFocus.current = props.returnFocus;
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  // Read while rendering, before focus moves in.
  const [opener] = useState(() => document.activeElement as HTMLElement | null);

  useEffect(() => {
    const root = dialog.current;
    if (root) {
      const first = root.querySelector<HTMLElement>("[data-autofocus]") ?? focusableIn(root)[0];
      (first ?? root).focus();
    }
    return () => {
      const target = opener?.isConnected ? opener : returnFocus.current?.();
      target?.focus();
    };
  }, [opener]);

  // On the window, ahead of everything else: keys count even when focus fell out of the
  // dialog (a control that became disabled), and Escape never reaches the shell.
  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      const root = dialog.current;
      if (!root) return;
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        onCloseRef.current();
        return;
      }
      if (event.key !== "Tab") return;
      const controls = focusableIn(root);
      const focused = controls.indexOf(document.activeElement as HTMLElement);
      const next = cycledFocus(controls.length, focused, event.shiftKey);
      if (next === null) return;
      event.preventDefault();
      (controls[next] ?? root).focus();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);

  const onBackdrop = (event: MouseEvent<HTMLDivElement>) => {
    if (props.closeOnBackdrop && event.target === event.currentTarget) onClose();
  };

  return (
    <div className="modal-backdrop" onMouseDown={onBackdrop}>
      <div
        ref={dialog}
        className={`modal modal-${props.size ?? "medium"}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        aria-describedby={props.subtitle ? subtitleId : undefined}
        tabIndex={-1}
      >
        <header className="modal-header">
          <div className="modal-heading">
            {props.kicker && <p className="modal-kicker">{props.kicker}</p>}
            <h2 id={headingId}>{props.title}</h2>
            {props.subtitle && (
              <p id={subtitleId} className="modal-subtitle">
                {props.subtitle}
              </p>
            )}
          </div>
          <button
            type="button"
            className="button-ghost modal-close"
            aria-label={props.closeLabel}
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="modal-body">{props.children}</div>
        <DialogMessage text={props.error ?? ""} place="foot" />
        {props.footer && <footer className="modal-footer">{props.footer}</footer>}
      </div>
    </div>
  );
}
