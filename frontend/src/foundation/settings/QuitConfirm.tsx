import { TriangleAlert } from "lucide-react";
import { useEffect, useId, useRef, type KeyboardEvent } from "react";

import { useBrand } from "../brand/BrandProvider";
import { quitDialogKey } from "./quitDialog";

export interface QuitConfirmProps {
  onCancel: () => void;
  onConfirm: () => void;
}

// Modal: focus starts on cancel and stays on the two buttons; Escape closes only this dialog.
export function QuitConfirm({ onCancel, onConfirm }: QuitConfirmProps) {
  const brand = useBrand();
  const headingId = useId();
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);

  useEffect(() => {
    buttons.current[0]?.focus();
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const focused = buttons.current.findIndex((button) => button === document.activeElement);
    const outcome = quitDialogKey(event.key, event.shiftKey, focused);
    if (outcome.kind === "ignore") return;
    event.preventDefault();
    event.stopPropagation();
    if (outcome.kind === "close") onCancel();
    else buttons.current[outcome.index]?.focus();
  };

  return (
    <div className="modal-backdrop">
      <div
        className="quit-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        onKeyDown={onKeyDown}
      >
        <TriangleAlert size={22} aria-hidden="true" className="quit-icon" />
        <h2 id={headingId}>确认完全退出</h2>
        <p>{`退出后${brand.nameZh}也会关闭，需要重新启动程序才能使用。`}</p>
        <div className="quit-actions">
          <button
            ref={(element) => {
              buttons.current[0] = element;
            }}
            type="button"
            className="button-secondary"
            onClick={onCancel}
          >
            取消退出
          </button>
          <button
            ref={(element) => {
              buttons.current[1] = element;
            }}
            type="button"
            className="button-danger"
            onClick={onConfirm}
          >
            确认退出
          </button>
        </div>
      </div>
    </div>
  );
}
