// The parts every document sheet shares: title band, number and date row, logo, page set-up
// and the page footer.
import type { Workbook, Worksheet } from "exceljs";

import { bilingualLabel } from "../../model/labels";
import type { DocumentLanguage, DocumentPayload } from "../../model/payload";
import { toolDefinition } from "../../model/tools";
import { anchorPicture } from "./pictures";
import { band, COLOURS, font, merged } from "./styles";

export type Label = readonly [zh: string, en: string];

export const labelOf = (document: Pick<DocumentPayload, "language">, [zh, en]: Label) =>
  bilingualLabel(document.language, zh, en);

export function sheetName(document: Pick<DocumentPayload, "toolId">): string {
  return toolDefinition(document.toolId).titleEn.slice(0, 31);
}

export function titleRows(workbook: Workbook, sheet: Worksheet, document: DocumentPayload, columns: number): void {
  const tool = toolDefinition(document.toolId);
  const title = merged(sheet, 1, 1, columns);
  title.value = labelOf(document, [tool.titleZh, tool.titleEn]);
  title.font = font(18, COLOURS.white, true);
  title.alignment = { vertical: "middle", horizontal: "center" };
  sheet.getRow(1).height = 46;
  band(sheet.getRow(1), 1, columns, COLOURS.ink);

  const half = Math.ceil(columns / 2);
  const number = merged(sheet, 2, 1, half);
  number.value = `${labelOf(document, ["单据编号", "Document No."])}: ${document.documentNumber}`;
  const date = merged(sheet, 2, half + 1, columns);
  date.value = `${labelOf(document, ["日期", "Date"])}: ${document.documentDate}`;
  for (const cell of [number, date]) {
    cell.font = font(10, COLOURS.band);
    cell.alignment = { vertical: "middle", wrapText: true };
  }
  sheet.getRow(2).height = 28;
  band(sheet.getRow(2), 1, half);
  band(sheet.getRow(2), half + 1, columns);

  if (document.logoDataUrl) {
    anchorPicture(workbook, sheet, document.logoDataUrl, { col: 0.15, row: 0.12 }, { width: 58, height: 38 });
  }
}

// Header and footer codes treat "&" as a command: a literal one is doubled. "&C" puts the text
// in the centre section, where Excel shows text without a section code anyway.
const footerText = (text: string) => text.replaceAll("&", "&&");

export function pageFooter(document: Pick<DocumentPayload, "documentNumber" | "language">): string {
  const pages: Record<DocumentLanguage, string> = {
    zh: "第 &P / &N 页",
    en: "Page &P / &N",
    bilingual: "第 &P / &N 页 / Page &P / &N",
  };
  return `&C${footerText(document.documentNumber)} · ${pages[document.language]}`;
}

export interface PageSetup {
  orientation: "portrait" | "landscape";
  fitToHeight: number;
  printArea: string;
  titleRow: number;
  margins: { left: number; right: number; top: number; bottom: number; header: number; footer: number };
}

export function setUpPage(sheet: Worksheet, document: DocumentPayload, setup: PageSetup): void {
  sheet.pageSetup = {
    ...sheet.pageSetup,
    paperSize: 9,
    orientation: setup.orientation,
    fitToPage: true,
    fitToWidth: 1,
    fitToHeight: setup.fitToHeight,
    printArea: setup.printArea,
    printTitlesRow: `${setup.titleRow}:${setup.titleRow}`,
    margins: setup.margins,
  };
  sheet.headerFooter = { ...sheet.headerFooter, oddFooter: pageFooter(document) };
}
