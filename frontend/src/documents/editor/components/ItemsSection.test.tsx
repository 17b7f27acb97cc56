import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";

import { computePackingTotals } from "../../calc/packing";
import { computeDocumentTotals } from "../../calc/totals";
import { sampleDocument } from "../../output/testing/samples";
import type { DocumentToolId } from "../../model/tools";
import { EditorLookupsContext, type EditorLookups } from "../lookupsContext";
import { ItemsSection } from "./ItemsSection";

const lookups: EditorLookups = {
  customers: async () => [],
  readProducts: async () => [],
  chooseProduct: () => undefined,
  captureBuyer: () => undefined,
  recognize: async () => {
    throw new Error("not used here");
  },
};

function render(toolId: DocumentToolId, lines: number): string {
  const document = sampleDocument(toolId, lines);
  return renderToStaticMarkup(
    <EditorLookupsContext value={lookups}>
      <ItemsSection
        document={document}
        totals={computeDocumentTotals(document.items, document)}
        packingTotals={computePackingTotals(document.items)}
        dispatch={() => undefined}
        onPicture={() => undefined}
      />
    </EditorLookupsContext>,
  );
}

// The numbers and field names of the lines in the order they are drawn.
const lineNumbers = (html: string) => [...html.matchAll(/doc-line-number">(\d+)</g)].map((match) => Number(match[1]));
const quantityNames = (html: string) => [...html.matchAll(/aria-label="数量 \/ Qty (\d+)"/g)].map((match) => Number(match[1]));
const blockSizes = (html: string) => [...html.matchAll(/--doc-block-lines:(\d+)/g)].map((match) => Number(match[1]));

describe("ItemsSection", () => {
  it.each([
    ["quotation", 1, [1]],
    ["quotation", 10, [10]],
    ["quotation", 11, [10, 1]],
    ["quotation", 23, [10, 10, 3]],
    ["packing-list", 23, [10, 10, 3]],
  ] as const)("numbers %s lines 1 to %i across blocks of %j", (toolId, lines, blocks) => {
    const html = render(toolId, lines);
    const expected = Array.from({ length: lines }, (_, i) => i + 1);
    expect(blockSizes(html)).toEqual(blocks);
    expect(lineNumbers(html)).toEqual(expected);
    expect(quantityNames(html)).toEqual(expected);
  });
});
