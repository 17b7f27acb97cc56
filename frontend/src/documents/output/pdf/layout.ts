// The page and the shared pieces of every document PDF: A4 on paper colour, the footer
// counter, the two table rule styles, the header band and the meta row.
import type { Content, CustomTableLayout, TDocumentDefinitions, TableCell } from "pdfmake/interfaces";

import { bilingualLabel } from "../../model/labels";
import type { DocumentPayload } from "../../model/payload";
import { toolDefinition } from "../../model/tools";
import { PALETTE } from "../palette";
import { PDF_FONT_FAMILY } from "./font";

export const A4 = { width: 595.28, height: 841.89 } as const;
const MARGINS: [number, number, number, number] = [32, 30, 32, 38];
export const BLOCK_GAP = 7;

export type Label = readonly [zh: string, en: string];

// A label by the document's language rule.
export const labelOf = (document: Pick<DocumentPayload, "language">, [zh, en]: Label) =>
  bilingualLabel(document.language, zh, en);

const rule = (count: number) => (i: number) => (i === 0 || i === count ? 1 : 0.7);

function gridLayout(verticalPadding: number): CustomTableLayout {
  return {
    hLineWidth: (i, node) => rule(node.table.body.length)(i),
    vLineWidth: (i, node) => rule(node.table.widths?.length ?? node.table.body[0]?.length ?? 0)(i),
    hLineColor: () => PALETTE.line,
    vLineColor: () => PALETTE.line,
    paddingLeft: () => 5,
    paddingRight: () => 5,
    paddingTop: () => verticalPadding,
    paddingBottom: () => verticalPadding,
  };
}

export const TABLE_LAYOUTS: Record<string, CustomTableLayout> = {
  grid: gridLayout(5),
  compactGrid: gridLayout(4),
  band: {
    hLineWidth: () => 0,
    vLineWidth: () => 0,
    paddingLeft: () => 8,
    paddingRight: () => 8,
    paddingTop: () => 8,
    paddingBottom: () => 8,
  },
};

export const eyebrow = (text: string): Content => ({ text, style: "eyebrow" });

// The title as printed: Chinese for "zh", the English title in capitals otherwise.
export function printedTitle(document: Pick<DocumentPayload, "toolId" | "language">): string {
  const tool = toolDefinition(document.toolId);
  return document.language === "zh" ? tool.titleZh : tool.titleEn.toUpperCase();
}

export function headerBand(document: DocumentPayload): Content {
  const tool = toolDefinition(document.toolId);
  const logo: TableCell = document.logoDataUrl
    ? { image: "logo", fit: [52, 36], alignment: "left", margin: [0, 1, 0, 1] }
    : { text: "" };
  const title: Content[] = [{ text: printedTitle(document), bold: true, fontSize: 17, color: PALETTE.white }];
  if (document.language === "bilingual") title.push({ text: tool.titleZh, fontSize: 9, color: PALETTE.subtitle });
  const fill = (cell: TableCell) => ({ ...(cell as object), fillColor: PALETTE.ink }) as TableCell;
  return {
    table: {
      widths: [64, "*", 190],
      body: [
        [
          fill(logo),
          fill({
            stack: [
              { text: document.seller.company || " ", bold: true, fontSize: 11, color: PALETTE.white },
              { text: "INTERNATIONAL TRADE DOCUMENT", fontSize: 6.5, color: PALETTE.subtitle, margin: [0, 3, 0, 0] },
            ],
            margin: [0, 4, 0, 0],
          }),
          fill({ stack: title, alignment: "right" }),
        ],
      ],
    },
    layout: "band",
    margin: [0, 0, 0, BLOCK_GAP],
  };
}

export function metaRow(document: DocumentPayload): Content {
  const cell = (label: Label, value: string): TableCell => ({
    stack: [eyebrow(labelOf(document, label)), { text: value, bold: true }],
    fillColor: PALETTE.panel,
  });
  return {
    table: {
      widths: ["*", "*", "*"],
      body: [
        [
          cell(["单据编号", "DOCUMENT NO."], document.documentNumber),
          cell(["日期", "DATE"], document.documentDate),
          cell(["币种", "CURRENCY"], document.currency),
        ],
      ],
    },
    layout: "compactGrid",
    margin: [0, 0, 0, BLOCK_GAP],
  };
}

// Pictures by the names the blocks refer to: "logo" and "product{i}", present ones only.
export function registeredImages(document: Pick<DocumentPayload, "logoDataUrl" | "items">, lines = document.items.length) {
  const images: Record<string, string> = {};
  if (document.logoDataUrl) images.logo = document.logoDataUrl;
  document.items.slice(0, lines).forEach((item, i) => {
    if (item.imageDataUrl) images[`product${i}`] = item.imageDataUrl;
  });
  return images;
}

const CONTENT_WIDTH = A4.width - MARGINS[0] - MARGINS[2];

type TableNode = { table: { widths?: (number | string)[]; body: TableCell[][] }; layout?: string };

// "*" columns as numbers. pdfmake widens a "*" column to its longest unbroken word, which
// pushes a table off the page; a fixed width makes it break the word inside the cell instead.
function fixStarWidths(node: TableNode): void {
  const { widths } = node.table;
  const layout = node.layout ? TABLE_LAYOUTS[node.layout] : undefined;
  if (!widths || !layout || !widths.includes("*")) return;
  const measure = (rule: ((i: number, node: never) => number | null) | undefined, i: number) => rule?.(i, node as never) ?? 0;
  let reserved = measure(layout.vLineWidth, widths.length);
  widths.forEach((_, i) => {
    reserved += measure(layout.vLineWidth, i) + measure(layout.paddingLeft, i) + measure(layout.paddingRight, i);
  });
  const fixed = widths.reduce<number>((sum, width) => sum + (typeof width === "number" ? width : 0), 0);
  const stars = widths.filter((width) => width === "*").length;
  const star = (CONTENT_WIDTH - reserved - fixed) / stars;
  node.table.widths = widths.map((width) => (width === "*" ? star : width));
}

export function pageDefinition(document: DocumentPayload, content: Content[], images: Record<string, string>): TDocumentDefinitions {
  for (const node of content) if (typeof node === "object" && node && "table" in node) fixStarWidths(node as TableNode);
  return {
    pageSize: "A4",
    pageOrientation: "portrait",
    pageMargins: MARGINS,
    info: { title: `${document.documentNumber} ${toolDefinition(document.toolId).titleEn}`, creator: document.seller.company || "Document Export" },
    background: (_page, size) => ({
      canvas: [{ type: "rect", x: 0, y: 0, w: size.width, h: size.height, color: PALETTE.paper }],
    }),
    footer: (page, pages) => ({
      text: `${document.documentNumber}    ${page} / ${pages}`,
      alignment: "center",
      fontSize: 7,
      color: PALETTE.footer,
      margin: [0, 10, 0, 0],
      preserveLeadingSpaces: true,
    }),
    defaultStyle: { font: PDF_FONT_FAMILY, fontSize: 8.5, color: PALETTE.body, lineHeight: 1.2 },
    styles: { eyebrow: { fontSize: 7, color: PALETTE.eyebrow, bold: true, margin: [0, 0, 0, 2] } },
    images,
    content,
  };
}
