import { UserPlus } from "lucide-react";

import { captureButtonLabel, captureButtonName, type CaptureStatus } from "../../lookups/captureStatus";
import { useEditorLookups } from "../lookupsContext";

// Writes the buyer (and a quotation) into the customer book; its message stands beside it.
export function CaptureButton({ status, quotation }: { status: CaptureStatus; quotation: boolean }) {
  const { captureBuyer } = useEditorLookups();
  return (
    <div className="doc-capture">
      <button
        type="button"
        className="button-secondary"
        aria-label={captureButtonName(quotation)}
        disabled={status.state === "saving"}
        onClick={captureBuyer}
      >
        <UserPlus size={15} aria-hidden="true" />
        {captureButtonLabel(status, quotation)}
      </button>
      {status.state === "error" ? (
        <p className="doc-capture-message error" role="alert">
          {status.message}
        </p>
      ) : (
        <p className="doc-capture-message" role="status">
          {status.message}
        </p>
      )}
    </div>
  );
}
