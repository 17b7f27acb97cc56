import { Check, X } from "lucide-react";

export interface ToastViewProps {
  message: string;
  onDismiss: () => void;
}

export function ToastView({ message, onDismiss }: ToastViewProps) {
  return (
    <div className="toast" role="status" aria-live="polite">
      <Check size={15} aria-hidden="true" className="toast-icon" />
      <span className="toast-message">{message}</span>
      <button type="button" className="toast-close" aria-label="关闭通知" onClick={onDismiss}>
        <X size={13} aria-hidden="true" />
      </button>
    </div>
  );
}
