// What the live preview shows of a document: a quick likeness of the PDF's first page (no
// weights, HS column, delivery, bank details, clauses or notes, and no pages).
import { finite, formatMeasure, formatMoney } from "../calc/numbers";
import { computePackingTotals, lineCbm } from "../calc/packing";
import { computeDocumentTotals, lineAmount } from "../calc/totals";
import { bilingualLabel, itemDisplayName } from "../model/labels";
import type { DocumentPayload, Item, Party } from "../model/payload";
import { toolDefinition } from "../model/tools";
import { hasConsignee } from "../output/pdf/tradingBlocks";

const DASH = "—";

export interface PreviewParty {
  label: string;
  company: string;
  address: string;
  // Contact, phone and e-mail joined by " · "; "" when none is given.
  reach: string;
}

export interface PreviewLine {
  id: string;
  picture: string;
  name: string;
  specification: string;
  // SKU and "HS {code}" joined by " · "; "" when neither is given.
  codes: string;
  cells: string[];
}

export interface PreviewTotal {
  label: string;
  value: string;
  band: boolean;
}

export interface PreviewModel {
  logo: string;
  company: string;
  title: string;
  subtitle: string;
  meta: { label: string; value: string }[];
  parties: PreviewParty[];
  consignee?: PreviewParty;
  pictureColumn: boolean;
  headers: string[];
  lines: PreviewLine[];
  totals: PreviewTotal[];
  termsLabel: string;
  terms: string[];
}

function party(document: DocumentPayload, zh: string, en: string, value: Party): PreviewParty {
  return {
    label: bilingualLabel(document.language, zh, en),
    company: value.company || DASH,
    address: value.address || DASH,
    reach: [value.contact, value.phone, value.email].filter(Boolean).join(" · "),
  };
}

function lineCells(document: DocumentPayload, item: Item): string[] {
  const quantity = `${finite(item.quantity)} ${item.unit}`.trim();
  if (document.toolId === "packing-list") {
    const size = `${finite(item.lengthCm)}×${finite(item.widthCm)}×${finite(item.heightCm)}`;
    return [String(finite(item.packages)), quantity, size, formatMeasure(lineCbm(item))];
  }
  return [quantity, formatMoney(finite(item.unitPrice)), formatMoney(lineAmount(item))];
}

function totals(document: DocumentPayload): PreviewTotal[] {
  const label = (zh: string, en: string) => bilingualLabel(document.language, zh, en);
  if (document.toolId === "packing-list") {
    const packing = computePackingTotals(document.items);
    return [
      { label: label("总箱数", "PACKAGES"), value: String(packing.packages), band: false },
      { label: "CBM", value: formatMeasure(packing.cbm), band: true },
    ];
  }
  const money = computeDocumentTotals(document.items, document);
  const amount = (x: number) => `${document.currency} ${formatMoney(x)}`;
  const rows: PreviewTotal[] = [{ label: label("小计", "SUBTOTAL"), value: amount(money.subtotal), band: false }];
  const charges: [string, string, number][] = [
    ["运费", "FREIGHT", money.freight],
    ["保险", "INSURANCE", money.insurance],
    ["其他费用", "OTHER", money.otherCharges],
  ];
  for (const [zh, en, value] of charges) if (value > 0) rows.push({ label: label(zh, en), value: amount(value), band: false });
  rows.push({ label: label("合计", "GRAND TOTAL"), value: amount(money.grandTotal), band: true });
  return rows;
}

function previewLine(document: DocumentPayload, item: Item): PreviewLine {
  return {
    id: item.id,
    picture: item.imageDataUrl,
    name: itemDisplayName(document.language, item),
    specification: item.specification,
    codes: [item.sku, item.hsCode ? `HS ${item.hsCode}` : ""].filter(Boolean).join(" · "),
    cells: lineCells(document, item),
  };
}

// Lines are immutable in the editor: an unchanged line keeps its preview line object, so that
// only the edited row of a long table is drawn again.
const lineCache = new WeakMap<Item, { key: string; line: PreviewLine }>();

function cachedLine(document: DocumentPayload, item: Item): PreviewLine {
  const key = `${document.toolId} ${document.language}`;
  const cached = lineCache.get(item);
  if (cached?.key === key) return cached.line;
  const line = previewLine(document, item);
  lineCache.set(item, { key, line });
  return line;
}

export function previewModel(document: DocumentPayload): PreviewModel {
  const tool = toolDefinition(document.toolId);
  const label = (zh: string, en: string) => bilingualLabel(document.language, zh, en);
  const packing = document.toolId === "packing-list";
  return {
    logo: document.logoDataUrl,
    company: document.seller.company,
    title: document.language === "zh" ? tool.titleZh : tool.titleEn.toUpperCase(),
    subtitle: document.language === "bilingual" ? tool.titleZh : "",
    meta: [
      { label: label("单据编号", "DOCUMENT NO."), value: document.documentNumber },
      { label: label("日期", "DATE"), value: document.documentDate },
      { label: label("币种", "CURRENCY"), value: document.currency },
    ],
    parties: [party(document, "卖方", "SELLER", document.seller), party(document, "买方", "BUYER", document.buyer)],
    consignee: hasConsignee(document) ? party(document, "收货人", "CONSIGNEE", document.consignee) : undefined,
    pictureColumn: document.items.some((item) => item.imageDataUrl),
    headers: packing
      ? [label("产品", "ITEM"), label("箱数", "CTNS"), label("数量", "QTY"), label("尺寸 cm", "SIZE cm"), "CBM"]
      : [label("产品", "ITEM"), label("数量", "QTY"), label("单价", "PRICE"), label("金额", "AMOUNT")],
    lines: document.items.map((item) => cachedLine(document, item)),
    totals: totals(document),
    termsLabel: label("贸易与付款条款", "TRADE & PAYMENT TERMS"),
    terms: [
      `${document.incoterm} ${document.namedPlace || DASH} · ${document.paymentTerms}`,
      `${label("包装", "PACKAGING")}: ${document.packaging}`,
      `${label("原产国", "ORIGIN")}: ${document.originCountry}`,
    ],
  };
}
