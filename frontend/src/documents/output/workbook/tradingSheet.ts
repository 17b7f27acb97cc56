// The sheet of the five trading documents: laid out like the PDF, with live formulas whose
// cached results are the interface's own figures.
import type { Workbook, Worksheet } from "exceljs";

import { clamped, finite } from "../../calc/numbers";
import { computePackingTotals } from "../../calc/packing";
import { computeDocumentTotals, lineAmount } from "../../calc/totals";
import { itemDisplayName } from "../../model/labels";
import type { DocumentPayload, Item, Party } from "../../model/payload";
import { hasConsignee } from "../pdf/tradingBlocks";
import { labelOf, setUpPage, titleRows, type Label } from "./page";
import { anchorPicture } from "./pictures";
import { band, COLOURS, estimateRowHeight, font, mediumBottom, merged, tableStyle } from "./styles";

const HEADER_ROW = 8;
const FIRST_LINE_ROW = 9;
const MONEY = "#,##0.00";
const CBM = "0.000";

interface Column {
  header: Label | string;
  width: number;
}

const PACKING_COLUMNS: readonly Column[] = [
  { header: ["序号", "No."], width: 7 },
  { header: ["图片", "Image"], width: 10 },
  { header: "SKU", width: 14 },
  { header: ["产品", "Product"], width: 30 },
  { header: ["箱数", "CTNS"], width: 10 },
  { header: ["数量", "Qty"], width: 10 },
  { header: ["包装", "Package"], width: 13 },
  { header: ["长 cm", "Length cm"], width: 9 },
  { header: ["宽 cm", "Width cm"], width: 9 },
  { header: ["高 cm", "Height cm"], width: 9 },
  { header: ["净重 kg", "Net Weight kg"], width: 12 },
  { header: ["毛重 kg", "Gross Weight kg"], width: 12 },
  { header: "CBM", width: 11 },
];

const PRICED_COLUMNS: readonly Column[] = [
  { header: ["序号", "No."], width: 8 },
  { header: ["图片", "Image"], width: 11 },
  { header: "SKU", width: 16 },
  { header: ["产品", "Product"], width: 32 },
  { header: "HS Code", width: 15 },
  { header: ["数量", "Qty"], width: 12 },
  { header: ["单位", "Unit"], width: 12 },
  { header: ["单价", "Price"], width: 14 },
  { header: ["金额", "Amount"], width: 16 },
];

// The quantity's format carries the unit as quoted text; a quote inside it is doubled. A whole
// quantity gets no decimal places, since "0.###" leaves a bare point behind it ("100. PCS").
export function quantityFormat(unit: string, quantity: number): string {
  const number = Number.isInteger(quantity) ? "0" : "0.###";
  return unit ? `${number} "${unit.replaceAll('"', '""')}"` : number;
}

function partyBlock(document: DocumentPayload, label: Label, party: Party): string {
  const lines = [`${labelOf(document, label)}: ${party.company}`];
  if (party.address) lines.push(party.address);
  const extra: [Label, string][] = [
    [["联系人", "Contact"], party.contact],
    [["电话", "Phone"], party.phone],
    [["邮箱", "Email"], party.email],
  ];
  for (const [field, value] of extra) if (value) lines.push(`${labelOf(document, field)}: ${value}`);
  return lines.join("\n");
}

function partyRows(sheet: Worksheet, document: DocumentPayload, columns: number): void {
  const half = Math.ceil(columns / 2);
  const seller = partyBlock(document, ["卖方", "Seller"], document.seller);
  const buyer = partyBlock(document, ["买方", "Buyer"], document.buyer);
  const cells = [merged(sheet, 4, 1, half), merged(sheet, 4, half + 1, columns)];
  cells[0].value = seller;
  cells[1].value = buyer;
  for (const cell of cells) {
    cell.font = font(10, COLOURS.band);
    cell.alignment = { vertical: "middle", wrapText: true };
  }
  sheet.getRow(4).height = Math.max(estimateRowHeight([seller], 58, 72), estimateRowHeight([buyer], 58, 72));
  band(sheet.getRow(4), 1, half, COLOURS.white);
  band(sheet.getRow(4), half + 1, columns, COLOURS.white);

  if (!hasConsignee(document)) return;
  const consignee = partyBlock(document, ["收货人", "Consignee"], document.consignee);
  const cell = merged(sheet, 5, 1, columns);
  cell.value = consignee;
  cell.font = font(10, COLOURS.band);
  cell.alignment = { vertical: "middle", wrapText: true };
  sheet.getRow(5).height = estimateRowHeight([consignee], 112, 52);
  band(sheet.getRow(5), 1, columns);
}

function lineValues(document: DocumentPayload, item: Item, n: number, r: number): unknown[] {
  const name = itemDisplayName(document.language, item);
  if (document.toolId === "packing-list") {
    const packages = finite(item.packages);
    const volume = Math.round(packages * finite(item.lengthCm) * finite(item.widthCm) * finite(item.heightCm)) / 1_000_000;
    return [
      n,
      null,
      item.sku,
      name,
      packages,
      finite(item.quantity),
      item.packageType,
      finite(item.lengthCm),
      finite(item.widthCm),
      finite(item.heightCm),
      packages * finite(item.netWeightKg),
      packages * finite(item.grossWeightKg),
      { formula: `E${r}*H${r}*I${r}*J${r}/1000000`, result: volume },
    ];
  }
  // Quantity and price as the totals count them, so that the formulas agree with the figures.
  return [
    n,
    null,
    item.sku,
    name,
    item.hsCode,
    clamped(item.quantity),
    item.unit,
    clamped(item.unitPrice),
    { formula: `ROUND(F${r}*H${r},2)`, result: lineAmount(item) },
  ];
}

function lineRows(workbook: Workbook, sheet: Worksheet, document: DocumentPayload, columns: number): void {
  const packing = document.toolId === "packing-list";
  document.items.forEach((item, index) => {
    const r = FIRST_LINE_ROW + index;
    const row = sheet.getRow(r);
    row.values = lineValues(document, item, index + 1, r) as never;
    tableStyle(row, columns, "body");
    if (packing) {
      row.getCell(6).numFmt = quantityFormat(item.unit, item.quantity);
      row.getCell(13).numFmt = CBM;
    } else {
      row.getCell(8).numFmt = MONEY;
      row.getCell(9).numFmt = MONEY;
    }
    const texts = [itemDisplayName(document.language, item), item.specification, item.sku, item.hsCode].filter(Boolean);
    let height = estimateRowHeight(texts, 32, 30);
    if (item.imageDataUrl) {
      anchorPicture(workbook, sheet, item.imageDataUrl, { col: 1.16, row: r - 1 + 0.1 }, { width: 48, height: 48 });
      height = Math.max(height, 42);
    }
    row.height = height;
  });
  mediumBottom(sheet.getRow(FIRST_LINE_ROW + document.items.length - 1), columns);
}

// Returns the terms row.
function packingTotalsRow(sheet: Worksheet, document: DocumentPayload, d: number, columns: number): number {
  const totals = computePackingTotals(document.items);
  const row = sheet.getRow(d);
  tableStyle(row, columns, "header");
  merged(sheet, d, 1, columns - 4).value = labelOf(document, ["汇总", "TOTALS"]);
  row.getCell(columns - 3).value = `${labelOf(document, ["箱数", "CTNS"])} ${totals.packages}`;
  row.getCell(columns - 2).value = `${labelOf(document, ["净重", "Net Weight"])} ${totals.netWeightKg.toFixed(2)} kg`;
  row.getCell(columns - 1).value = `${labelOf(document, ["毛重", "Gross Weight"])} ${totals.grossWeightKg.toFixed(2)} kg`;
  const cbm = row.getCell(columns);
  cbm.value = totals.cbm;
  cbm.numFmt = CBM;
  return d + 2;
}

function moneyTotalsRows(sheet: Worksheet, document: DocumentPayload, d: number, columns: number): number {
  const totals = computeDocumentTotals(document.items, document);
  const lastLine = FIRST_LINE_ROW + document.items.length - 1;
  const rows: [Label, unknown][] = [
    [["小计", "SUBTOTAL"], { formula: `SUM(I${FIRST_LINE_ROW}:I${lastLine})`, result: totals.subtotal }],
    [["运费", "FREIGHT"], totals.freight],
    [["保险", "INSURANCE"], totals.insurance],
    [["其他费用", "OTHER CHARGES"], totals.otherCharges],
    [["合计", "GRAND TOTAL"], { formula: `SUM(I${d}:I${d + 3})`, result: totals.grandTotal }],
  ];
  rows.forEach(([label, value], i) => {
    const r = d + i;
    const row = sheet.getRow(r);
    tableStyle(row, columns, i === rows.length - 1 ? "header" : "body");
    merged(sheet, r, 1, columns - 2).value = labelOf(document, label);
    row.getCell(columns - 1).value = document.currency;
    const cell = row.getCell(columns);
    cell.value = value as never;
    cell.numFmt = MONEY;
  });
  return d + 6;
}

function termsRow(sheet: Worksheet, document: DocumentPayload, l: number, columns: number): void {
  const line = (label: Label, value: string) => `${labelOf(document, label)}: ${value}`;
  const text = [
    line(["贸易条款", "Trade Terms"], `${document.incoterm} ${document.namedPlace}`),
    line(["付款方式", "Payment"], document.paymentTerms),
    line(["包装", "Packaging"], document.packaging),
    line(["原产国", "Country of Origin"], document.originCountry),
    line(["备注", "Notes"], document.notes),
  ].join("\n");
  const cell = merged(sheet, l, 1, columns);
  cell.value = text;
  cell.alignment = { vertical: "top", wrapText: true };
  cell.font = font(10, COLOURS.band);
  sheet.getRow(l).height = estimateRowHeight([text], document.toolId === "packing-list" ? 126 : 108, 70);
  band(sheet.getRow(l), 1, columns);
}

export function fillTradingSheet(workbook: Workbook, sheet: Worksheet, document: DocumentPayload): void {
  const packing = document.toolId === "packing-list";
  const layout = packing ? PACKING_COLUMNS : PRICED_COLUMNS;
  const columns = layout.length;
  sheet.columns = layout.map((column) => ({ width: column.width }));
  titleRows(workbook, sheet, document, columns);
  partyRows(sheet, document, columns);

  const header = sheet.getRow(HEADER_ROW);
  header.values = layout.map((column) => (typeof column.header === "string" ? column.header : labelOf(document, column.header)));
  header.height = 25;
  tableStyle(header, columns, "header");

  lineRows(workbook, sheet, document, columns);
  const d = HEADER_ROW + document.items.length + 2;
  const l = packing ? packingTotalsRow(sheet, document, d, columns) : moneyTotalsRows(sheet, document, d, columns);
  termsRow(sheet, document, l, columns);

  const lastColumn = packing ? "M" : "I";
  setUpPage(sheet, document, {
    orientation: "landscape",
    fitToHeight: document.items.length <= 4 ? 1 : 0,
    printArea: `A1:${lastColumn}${l}`,
    titleRow: HEADER_ROW,
    margins: { left: 0.25, right: 0.25, top: 0.45, bottom: 0.45, header: 0.2, footer: 0.2 },
  });
}
