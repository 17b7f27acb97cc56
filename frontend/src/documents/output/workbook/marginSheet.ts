// The margin guard's calculation sheet: the inputs in B8:B20 and the results as formulas over
// them, so that a changed cost recalculates the prices in the spreadsheet program.
import type { Workbook, Worksheet } from "exceljs";

import { computeMargin } from "../../calc/margin";
import { clamped, finite } from "../../calc/numbers";
import { itemDisplayName } from "../../model/labels";
import type { DocumentPayload, MarginKey } from "../../model/payload";
import { showsProduct, priceUnit } from "../pdf/marginBlocks";
import { labelOf, setUpPage, titleRows, type Label } from "./page";
import { anchorPicture } from "./pictures";
import { band, COLOURS, estimateRowHeight, font, mediumBottom, merged, tableStyle } from "./styles";

const COLUMNS = 3;
const MONEY = "#,##0.00";

// In the order of the inputs; rows 8 to 20.
const INPUT_ROWS: readonly [MarginKey, Label, string][] = [
  ["productCostCny", ["产品采购成本", "Product cost"], "CNY"],
  ["packagingCostCny", ["包装成本", "Packaging"], "CNY"],
  ["domesticFreightCny", ["国内物流", "Domestic freight"], "CNY"],
  ["exportCostCny", ["报关及单证", "Export documents"], "CNY"],
  ["internationalFreightCny", ["国际运费", "International freight"], "CNY"],
  ["insuranceCny", ["保险费", "Insurance"], "CNY"],
  ["bankFeeCny", ["银行费用", "Bank fee"], "CNY"],
  ["taxRebateCny", ["预计退税", "Tax rebate"], "CNY"],
  ["platformRate", ["平台费率", "Platform rate"], "%"],
  ["commissionRate", ["佣金比例", "Commission"], "%"],
  ["exchangeRate", ["结算汇率", "Exchange rate"], "CNY/USD"],
  ["safetyBufferRate", ["安全缓冲", "Safety buffer"], "%"],
  ["targetMarginRate", ["目标利润率", "Target margin"], "%"],
];

const FIRST_INPUT_ROW = 8;

const NET_RATE = "MAX(B18,0.0001)*(1-MIN(0.95,MAX(0,(B16+B17)/100)))";
const BREAK_EVEN = `B23*(1+MAX(0,B19)/100)/(${NET_RATE})`;

// Each result rounded to the cent, as the interface rounds it.
export const MARGIN_FORMULAS = {
  totalCost: "ROUND(SUM(B8:B14)-B15,2)",
  recommended: `ROUND(${BREAK_EVEN}/(1-MIN(0.9,MAX(0,B20/100))),2)`,
  breakEven: `ROUND(${BREAK_EVEN},2)`,
  profit: `ROUND(B24*${NET_RATE}-B23,2)`,
} as const;

function productRow(workbook: Workbook, sheet: Worksheet, document: DocumentPayload): void {
  const item = document.items[0];
  if (!showsProduct(item)) return;
  const parts = [itemDisplayName(document.language, item), item.specification, item.sku ? `SKU: ${item.sku}` : ""];
  const text = parts.filter(Boolean).join("\n");
  const label = sheet.getCell("A4");
  if (!item.imageDataUrl) label.value = labelOf(document, ["产品", "Product"]);
  label.font = font(10, COLOURS.body, true);
  label.alignment = { vertical: "middle", wrapText: true };
  const cell = merged(sheet, 4, 2, 3);
  cell.value = text;
  cell.font = font(10, COLOURS.body, true);
  cell.alignment = { vertical: "middle", wrapText: true };
  sheet.getRow(4).height = Math.max(72, estimateRowHeight([text], 46, 72));
  band(sheet.getRow(4), 1, 1);
  band(sheet.getRow(4), 2, 3);
  if (item.imageDataUrl) {
    anchorPicture(workbook, sheet, item.imageDataUrl, { col: 0.16, row: 3.12 }, { width: 58, height: 58 });
  }
}

function headerRow(sheet: Worksheet, document: DocumentPayload, r: number, labels: Label[]): void {
  const row = sheet.getRow(r);
  row.values = labels.map((label) => labelOf(document, label));
  tableStyle(row, COLUMNS, "header");
}

export function fillMarginSheet(workbook: Workbook, sheet: Worksheet, document: DocumentPayload): void {
  sheet.columns = [{ width: 34 }, { width: 20 }, { width: 16 }];
  titleRows(workbook, sheet, document, COLUMNS);
  productRow(workbook, sheet, document);

  headerRow(sheet, document, 7, [["成本项目", "Cost Item"], ["数值", "Value"], ["单位", "Unit"]]);
  INPUT_ROWS.forEach(([key, label, unit], i) => {
    const row = sheet.getRow(FIRST_INPUT_ROW + i);
    // The costs (the CNY rows) count from 0 up in the calculation; they are written as they count.
    const value = unit === "CNY" ? clamped(document.margin[key]) : finite(document.margin[key]);
    row.values = [labelOf(document, label), value, unit];
    tableStyle(row, COLUMNS, "body");
    row.getCell(2).numFmt = MONEY;
  });
  mediumBottom(sheet.getRow(20), COLUMNS);

  const result = computeMargin(document.margin);
  const unit = priceUnit(document);
  headerRow(sheet, document, 22, [["测算结果", "Result"], ["金额", "Amount"], ["单位", "Unit"]]);
  const results: [Label, string, number, string][] = [
    [["总成本", "Total cost"], MARGIN_FORMULAS.totalCost, result.totalCostCny, "CNY"],
    [["建议报价", "Recommended price"], MARGIN_FORMULAS.recommended, result.recommendedPrice, unit],
    [["保本单价", "Break-even price"], MARGIN_FORMULAS.breakEven, result.breakEvenPrice, unit],
    [["预计利润", "Expected profit"], MARGIN_FORMULAS.profit, result.expectedProfitCny, "CNY"],
  ];
  results.forEach(([label, formula, cached, unitText], i) => {
    const row = sheet.getRow(23 + i);
    row.values = [labelOf(document, label), { formula, result: cached }, unitText] as never;
    tableStyle(row, COLUMNS, "body");
    row.getCell(2).numFmt = MONEY;
  });
  const recommended = sheet.getRow(24);
  for (let column = 1; column <= COLUMNS; column += 1) {
    const cell = recommended.getCell(column);
    cell.fill = { type: "pattern", pattern: "solid", fgColor: { argb: COLOURS.ink } };
    cell.font = font(10, column === 2 ? COLOURS.figure : COLOURS.white, true);
  }
  mediumBottom(sheet.getRow(26), COLUMNS);

  setUpPage(sheet, document, {
    orientation: "portrait",
    fitToHeight: 1,
    printArea: "A1:C26",
    titleRow: 7,
    margins: { left: 0.45, right: 0.45, top: 0.55, bottom: 0.55, header: 0.2, footer: 0.2 },
  });
}
