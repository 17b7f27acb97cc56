// The right pane of a document window. The live preview is laid out by the preview module;
// until it is plugged in here, the pane names what the exports will contain.
import { formatMoney } from "../../calc/numbers";
import type { DocumentTotals } from "../../calc/totals";
import { bilingualLabel } from "../../model/labels";
import type { DocumentPayload } from "../../model/payload";
import { toolDefinition } from "../../model/tools";

export interface PreviewPaneProps {
  document: DocumentPayload;
  totals: DocumentTotals;
}

export function PreviewPane({ document, totals }: PreviewPaneProps) {
  const tool = toolDefinition(document.toolId);
  return (
    <section className="doc-preview" aria-label="单据预览">
      <p className="doc-preview-kicker">PREVIEW</p>
      <h2>{bilingualLabel(document.language, tool.titleZh, tool.titleEn)}</h2>
      <p>{document.documentNumber}</p>
      <p>
        {document.currency} {formatMoney(totals.grandTotal)}
      </p>
    </section>
  );
}
