// The pdfmake description of a document's A4 page(s).
import type { TDocumentDefinitions } from "pdfmake/interfaces";

import type { DocumentPayload } from "../../model/payload";
import { headerBand, metaRow, pageDefinition, registeredImages } from "./layout";
import { marginBlocks } from "./marginBlocks";
import { itemsBlock, partiesBlock, termsBlock, totalsBlock } from "./tradingBlocks";

export function documentDefinition(document: DocumentPayload): TDocumentDefinitions {
  const opening = [headerBand(document), metaRow(document)];
  if (document.toolId === "margin-guard") {
    return pageDefinition(document, [...opening, ...marginBlocks(document)], registeredImages(document, 1));
  }
  return pageDefinition(
    document,
    [...opening, partiesBlock(document), itemsBlock(document), totalsBlock(document), termsBlock(document)],
    registeredImages(document),
  );
}
