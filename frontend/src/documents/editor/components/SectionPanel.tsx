import type { MarginResult } from "../../calc/margin";
import type { PackingTotals } from "../../calc/packing";
import type { DocumentTotals } from "../../calc/totals";
import type { CaptureStatus } from "../../lookups/captureStatus";
import type { DocumentPayload } from "../../model/payload";
import type { DocumentSection } from "../../model/tools";
import type { EditorAction } from "../editorState";
import { BasicSection } from "./BasicSection";
import { CostsSection } from "./CostsSection";
import { ItemsSection } from "./ItemsSection";
import { PartiesSection } from "./PartiesSection";
import { TermsSection } from "./TermsSection";
import { TradeSection } from "./TradeSection";

export interface Figures {
  totals: DocumentTotals;
  packingTotals: PackingTotals;
  margin: MarginResult;
}

interface Props {
  section: DocumentSection;
  document: DocumentPayload;
  capture: CaptureStatus;
  figures: Figures;
  dispatch: (action: EditorAction) => void;
  onPicture: (file: File, itemId: string) => void;
}

export function SectionContent({ section, document, capture, figures, dispatch, onPicture }: Props) {
  switch (section) {
    case "basic":
      return <BasicSection document={document} dispatch={dispatch} />;
    case "parties":
      return <PartiesSection document={document} capture={capture} dispatch={dispatch} />;
    case "items":
      return (
        <ItemsSection
          document={document}
          totals={figures.totals}
          packingTotals={figures.packingTotals}
          dispatch={dispatch}
          onPicture={onPicture}
        />
      );
    case "trade":
      return <TradeSection document={document} dispatch={dispatch} />;
    case "terms":
      return <TermsSection document={document} dispatch={dispatch} />;
    case "costs":
      return <CostsSection document={document} result={figures.margin} dispatch={dispatch} onPicture={onPicture} />;
  }
}
