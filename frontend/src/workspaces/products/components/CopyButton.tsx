import { Copy } from "lucide-react";

export function CopyButton({ label, onClick, text }: { label: string; onClick: () => void; text?: string }) {
  return (
    <button type="button" className="button-ghost product-copy" aria-label={label} title={label} onClick={onClick}>
      <Copy size={13} aria-hidden="true" />
      {text && <span className="button-text">{text}</span>}
    </button>
  );
}
