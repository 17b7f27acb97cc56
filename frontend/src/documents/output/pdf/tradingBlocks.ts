// The blocks of the five trading documents below the header band and the meta row: parties,
// items, totals and terms.
import type { Content, TableCell } from "pdfmake/interfaces";

import { formatMeasure, formatMoney, finite } from "../../calc/numbers";
import { computePackingTotals } from "../../calc/packing";
import { computeDocumentTotals, lineAmount } from "../../calc/totals";
import { itemDisplayName } from "../../model/labels";
import type { DocumentPayload, Item, Party } from "../../model/payload";
import { PALETTE } from "../palette";
import { BLOCK_GAP, eyebrow, labelOf, type Label } from "./layout";

const DASH = "—";
const muted = (text: string): Content => ({ text, color: PALETTE.muted, fontSize: 8 });

// Any field, the customer link included, makes the consignee worth a row.
export function hasConsignee(document: DocumentPayload): boolean {
  const { consignee } = document;
  if (document.toolId !== "commercial-invoice" && document.toolId !== "packing-list") return false;
  return Boolean(consignee.customerId || consignee.company || consignee.address || consignee.contact || consignee.email || consignee.phone);
}

function partyCell(document: DocumentPayload, label: Label, party: Party): Content[] {
  const lines: Content[] = [
    eyebrow(labelOf(document, label)),
    { text: party.company || DASH, bold: true },
    muted(party.address || DASH),
  ];
  const extra: [Label, string][] = [
    [["联系人", "Contact"], party.contact],
    [["电话", "Phone"], party.phone],
    [["邮箱", "Email"], party.email],
  ];
  for (const [field, value] of extra) if (value) lines.push(muted(`${labelOf(document, field)}: ${value}`));
  return lines;
}

export function partiesBlock(document: DocumentPayload): Content {
  const body: TableCell[][] = [
    [
      { stack: partyCell(document, ["卖方", "SELLER"], document.seller) },
      { stack: partyCell(document, ["买方", "BUYER"], document.buyer) },
    ],
  ];
  if (hasConsignee(document)) {
    body.push([
      { stack: partyCell(document, ["收货人", "CONSIGNEE"], document.consignee), colSpan: 2, fillColor: PALETTE.panel },
      {},
    ]);
  }
  return { table: { widths: ["*", "*"], body }, layout: "compactGrid", margin: [0, 0, 0, BLOCK_GAP] };
}

interface Column {
  header: Label | string;
  width: number | "*";
  cell: (item: Item, index: number) => TableCell;
}

const right = (text: string): TableCell => ({ text, alignment: "right" });
const centred = (text: string): TableCell => ({ text, alignment: "center" });
const quantityText = (item: Item) => `${finite(item.quantity)} ${item.unit}`.trim();

function productCell(document: DocumentPayload, item: Item): TableCell {
  const stack: Content[] = [{ text: itemDisplayName(document.language, item), bold: true }];
  if (item.specification) stack.push({ text: item.specification, color: PALETTE.muted, fontSize: 7.5 });
  if (item.sku) stack.push({ text: `SKU: ${item.sku}`, color: PALETTE.muted, fontSize: 7.5 });
  return { stack };
}

function itemColumns(document: DocumentPayload): Column[] {
  const product: Column = { header: ["产品", "Item"], width: "*", cell: (item) => productCell(document, item) };
  if (document.toolId === "packing-list") {
    return [
      product,
      { header: ["箱数", "CTNS"], width: 34, cell: (item) => centred(String(finite(item.packages))) },
      { header: ["数量", "Qty"], width: 36, cell: (item) => centred(quantityText(item)) },
      {
        header: ["尺寸 cm", "Size cm"],
        width: 68,
        cell: (item) => centred(`${finite(item.lengthCm)} × ${finite(item.widthCm)} × ${finite(item.heightCm)}`),
      },
      { header: ["净重 kg", "N.W."], width: 44, cell: (item) => right(formatMoney(finite(item.packages) * finite(item.netWeightKg))) },
      { header: ["毛重 kg", "G.W."], width: 44, cell: (item) => right(formatMoney(finite(item.packages) * finite(item.grossWeightKg))) },
      {
        header: "CBM",
        width: 38,
        cell: (item) =>
          right(formatMeasure((finite(item.packages) * finite(item.lengthCm) * finite(item.widthCm) * finite(item.heightCm)) / 1_000_000)),
      },
    ];
  }
  return [
    product,
    { header: "HS Code", width: 58, cell: (item) => centred(item.hsCode || DASH) },
    { header: ["数量", "Qty"], width: 54, cell: (item) => centred(quantityText(item)) },
    { header: ["单价", "Price"], width: 58, cell: (item) => right(formatMoney(finite(item.unitPrice))) },
    { header: ["金额", "Amount"], width: 68, cell: (item) => right(formatMoney(lineAmount(item))) },
  ];
}

const pictureColumn: Column = {
  header: "",
  width: 46,
  cell: (item, index) =>
    item.imageDataUrl ? { image: `product${index}`, fit: [42, 42], alignment: "center", margin: [0, 2, 0, 2] } : { text: "" },
};

export function itemsBlock(document: DocumentPayload): Content {
  const columns = itemColumns(document);
  if (document.items.some((item) => item.imageDataUrl)) columns.unshift(pictureColumn);
  const header = columns.map<TableCell>((column) => ({
    text: typeof column.header === "string" ? column.header : labelOf(document, column.header),
    bold: true,
    color: PALETTE.white,
    fillColor: PALETTE.ink,
    alignment: "center",
  }));
  const rows = document.items.map((item, index) => columns.map((column) => column.cell(item, index)));
  return {
    table: { headerRows: 1, dontBreakRows: true, widths: columns.map((column) => column.width), body: [header, ...rows] },
    layout: "grid",
  };
}

const bandLabel = (text: string): TableCell => ({ text, bold: true, color: PALETTE.white, fillColor: PALETTE.ink });
const bandFigure = (text: string, fontSize?: number): TableCell => ({
  text,
  bold: true,
  color: PALETTE.figure,
  fillColor: PALETTE.ink,
  alignment: "right",
  ...(fontSize ? { fontSize } : {}),
});

export function totalsBlock(document: DocumentPayload): Content {
  const label = (pair: Label) => labelOf(document, pair);
  let body: TableCell[][];
  if (document.toolId === "packing-list") {
    const totals = computePackingTotals(document.items);
    body = [
      [label(["总箱数", "PACKAGES"]), { text: String(totals.packages), bold: true, alignment: "right" }],
      [label(["总数量", "QUANTITY"]), { text: String(totals.quantity), bold: true, alignment: "right" }],
      ["N.W. / G.W.", { text: `${formatMoney(totals.netWeightKg)} / ${formatMoney(totals.grossWeightKg)} kg`, bold: true, alignment: "right" }],
      [bandLabel(label(["总体积", "GRAND TOTAL CBM"])), bandFigure(formatMeasure(totals.cbm))],
    ];
  } else {
    const totals = computeDocumentTotals(document.items, document);
    const money = (x: number) => `${document.currency} ${formatMoney(x)}`;
    const rows: [Label, number][] = [
      [["小计", "Subtotal"], totals.subtotal],
      [["运费", "Freight"], totals.freight],
      [["保险", "Insurance"], totals.insurance],
      [["其他费用", "Other Charges"], totals.otherCharges],
    ];
    body = rows.map<TableCell[]>(([pair, value]) => [label(pair), right(money(value))]);
    body.push([bandLabel(label(["合计", "GRAND TOTAL"])), bandFigure(money(totals.grandTotal), 11)]);
  }
  return { table: { widths: ["*", 112], body }, layout: "compactGrid", margin: [0, 0, 0, BLOCK_GAP], unbreakable: true };
}

export function termsBlock(document: DocumentPayload): Content {
  const line = (pair: Label, value: string) => `${labelOf(document, pair)}: ${value}`;
  const lines = [
    line(["贸易条款", "TRADE TERMS"], `${document.incoterm} ${document.namedPlace || DASH}`),
    line(["付款方式", "PAYMENT"], document.paymentTerms || DASH),
    line(["交付时间", "DELIVERY"], document.deliveryTerms || DASH),
    line(["包装", "Packaging"], document.packaging || DASH),
    line(["原产国", "Country of Origin"], document.originCountry || DASH),
  ];
  const optional: [Label, string][] = [
    [["银行信息", "BANK DETAILS"], document.bankDetails],
    [["合同条款", "CONTRACT CLAUSES"], document.contractClauses],
    [["备注", "NOTES"], document.notes],
  ];
  for (const [pair, value] of optional) if (value) lines.push(line(pair, value));
  return {
    table: {
      widths: ["*"],
      body: [
        [
          {
            stack: [
              eyebrow(labelOf(document, ["贸易与付款条款", "TRADE & PAYMENT TERMS"])),
              { text: lines.join("\n"), color: PALETTE.terms, fontSize: 8, lineHeight: 1.3 },
            ],
            fillColor: PALETTE.panel,
          },
        ],
      ],
    },
    layout: "compactGrid",
  };
}
