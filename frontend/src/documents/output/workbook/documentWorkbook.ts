// The workbook of a document: one print-ready sheet named by the tool's English title.
import type { Workbook } from "exceljs";

import type { DocumentPayload } from "../../model/payload";
import { checkPictures, presentPictures } from "../pictures";
import { fillMarginSheet } from "./marginSheet";
import { sheetName } from "./page";
import { fillTradingSheet } from "./tradingSheet";

const FROZEN_ROWS = 8;

// The pictures the sheet will carry: the margin guard shows the first line's only.
export function sheetPictures(document: DocumentPayload) {
  const items = document.toolId === "margin-guard" ? document.items.slice(0, 1) : document.items;
  return presentPictures({ logoDataUrl: document.logoDataUrl, items });
}

// Fills `workbook`. Throws, before anything is added, when a picture cannot be embedded.
export function fillDocumentWorkbook(workbook: Workbook, document: DocumentPayload, now: Date = new Date()): void {
  checkPictures(sheetPictures(document), ["png", "jpeg", "gif"], "Excel");
  workbook.creator = document.seller.company || "Document Export";
  workbook.created = now;
  const sheet = workbook.addWorksheet(sheetName(document), { views: [{ state: "frozen", ySplit: FROZEN_ROWS }] });
  if (document.toolId === "margin-guard") fillMarginSheet(workbook, sheet, document);
  else fillTradingSheet(workbook, sheet, document);
}
