// The margin guard's page below the header band and the meta row: the product, the costs,
// the result and the note. Its labels are always in both languages.
import type { Content, TableCell } from "pdfmake/interfaces";

import { computeMargin } from "../../calc/margin";
import { finite, formatMoney } from "../../calc/numbers";
import { itemDisplayName } from "../../model/labels";
import type { DocumentPayload, Item } from "../../model/payload";
import { PALETTE } from "../palette";
import { BLOCK_GAP, eyebrow, labelOf } from "./layout";

export const MARGIN_NOTE = "本测算基于当前录入的成本、费率、汇率与目标利润，仅作为报价决策辅助。";

// The product block shows only when the first line says something about the product.
export function showsProduct(item: Item | undefined): item is Item {
  return Boolean(item && (item.imageDataUrl || item.nameZh.trim() || item.nameEn.trim() || item.sku.trim()));
}

// "{currency}/{unit}" of the priced unit, "UNIT" when the first line has none.
export function priceUnit(document: DocumentPayload): string {
  return `${document.currency}/${document.items[0]?.unit || "UNIT"}`;
}

function productBlock(document: DocumentPayload, item: Item): Content {
  const product: Content[] = [eyebrow(labelOf(document, ["测算产品", "PRODUCT"])), { text: itemDisplayName(document.language, item), bold: true }];
  if (item.specification) product.push({ text: item.specification, color: PALETTE.muted, fontSize: 7.5 });
  if (item.sku) product.push({ text: `SKU: ${item.sku}`, color: PALETTE.muted, fontSize: 7.5 });
  const picture: TableCell = item.imageDataUrl
    ? { image: "product0", fit: [42, 42], alignment: "center", fillColor: PALETTE.panel }
    : { text: "", fillColor: PALETTE.panel };
  return {
    table: { widths: [54, "*"], body: [[picture, { stack: product, fillColor: PALETTE.panel }]] },
    layout: "compactGrid",
    margin: [0, 0, 0, BLOCK_GAP],
  };
}

const headerCell = (text: string): TableCell => ({ text, bold: true, color: PALETTE.white, fillColor: PALETTE.ink, alignment: "center" });
const value = (text: string): TableCell => ({ text, alignment: "right" });
const unitCell = (text: string): TableCell => ({ text, alignment: "center" });

function costBlock(document: DocumentPayload): Content {
  const m = document.margin;
  const money = (x: number) => formatMoney(finite(x));
  const rows: [string, string, string][] = [
    ["产品采购成本 / Product cost", money(m.productCostCny), "CNY"],
    ["包装成本 / Packaging", money(m.packagingCostCny), "CNY"],
    ["国内物流 / Domestic freight", money(m.domesticFreightCny), "CNY"],
    ["报关及单证 / Export documents", money(m.exportCostCny), "CNY"],
    ["国际运费 / International freight", money(m.internationalFreightCny), "CNY"],
    ["保险及银行费用 / Insurance & bank fee", money(finite(m.insuranceCny) + finite(m.bankFeeCny)), "CNY"],
    ["预计退税 / Tax rebate", money(m.taxRebateCny), "CNY"],
    ["平台费率 / Platform rate", money(m.platformRate), "%"],
    ["佣金比例 / Commission", money(m.commissionRate), "%"],
    ["结算汇率 / Exchange rate", finite(m.exchangeRate).toFixed(4), "CNY/USD"],
    ["安全缓冲 / Safety buffer", money(m.safetyBufferRate), "%"],
    ["目标利润率 / Target margin", money(m.targetMarginRate), "%"],
  ];
  return {
    table: {
      headerRows: 1,
      dontBreakRows: true,
      widths: ["*", 92, 64],
      body: [
        [headerCell("成本项目 / Cost Item"), headerCell("数值 / Value"), headerCell("单位 / Unit")],
        ...rows.map(([label, figure, unit]) => [label, value(figure), unitCell(unit)]),
      ],
    },
    layout: "grid",
    margin: [0, 0, 0, BLOCK_GAP],
  };
}

function resultBlock(document: DocumentPayload): Content {
  const result = computeMargin(document.margin);
  const unit = priceUnit(document);
  const ink = (text: string, color: string, alignment: "left" | "right" | "center"): TableCell => ({
    text,
    bold: true,
    color,
    fillColor: PALETTE.ink,
    alignment,
  });
  return {
    table: {
      headerRows: 1,
      dontBreakRows: true,
      widths: ["*", 112, 72],
      body: [
        [headerCell("测算结果 / Result"), headerCell("金额 / Amount"), headerCell("单位 / Unit")],
        ["总成本 / Total cost", value(formatMoney(result.totalCostCny)), unitCell("CNY")],
        ["保本单价 / Break-even price", value(formatMoney(result.breakEvenPrice)), unitCell(unit)],
        [
          ink("建议报价 / Recommended price", PALETTE.white, "left"),
          ink(formatMoney(result.recommendedPrice), PALETTE.figure, "right"),
          ink(unit, PALETTE.white, "center"),
        ],
        ["预计利润 / Expected profit", value(formatMoney(result.expectedProfitCny)), unitCell("CNY")],
      ],
    },
    layout: "grid",
  };
}

export function marginBlocks(document: DocumentPayload): Content[] {
  const blocks: Content[] = [];
  const first = document.items[0];
  if (showsProduct(first)) blocks.push(productBlock(document, first));
  blocks.push(costBlock(document), resultBlock(document));
  blocks.push({ text: MARGIN_NOTE, color: PALETTE.muted, fontSize: 8, margin: [0, 9, 0, 0] });
  return blocks;
}
