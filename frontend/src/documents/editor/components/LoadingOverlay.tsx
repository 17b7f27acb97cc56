import { LoaderCircle } from "lucide-react";

export function LoadingOverlay() {
  return (
    <div className="doc-loading" role="status">
      <LoaderCircle size={20} className="doc-spin" aria-hidden="true" />
      正在读取单据记录…
    </div>
  );
}
