// The customer book as an Excel workbook: a summary sheet and a contact sheet, one row per
// customer in the order given.
import type { Workbook, Worksheet } from "exceljs";

import type { CustomerRecord } from "../api/types";

export const WORKBOOK_CREATOR = "塔文盒子";
export const XLSX_MIME = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
export const SUMMARY_SHEET = "客户汇总";
export const CONTACT_SHEET = "联系方式";

const PERCENT = '0"%"';
const MONEY = "#,##0.00";

interface Column {
  header: string;
  field: keyof CustomerRecord;
  width: number;
  numFmt?: string;
}

export const SUMMARY_COLUMNS: readonly Column[] = [
  { header: "客户编号", field: "id", width: 18 },
  { header: "公司名称", field: "company", width: 28 },
  { header: "国家/地区", field: "country", width: 14 },
  { header: "联系人", field: "contactName", width: 18 },
  { header: "当前阶段", field: "stage", width: 13 },
  { header: "客户价值", field: "customerValue", width: 12 },
  { header: "成交概率", field: "dealProbability", width: 12, numFmt: PERCENT },
  { header: "预估采购金额", field: "estimatedPurchaseAmount", width: 16, numFmt: MONEY },
  { header: "币种", field: "currency", width: 10 },
  { header: "跟进优先级", field: "followUpPriority", width: 14 },
  { header: "预计成交时间", field: "expectedCloseWindow", width: 16 },
  { header: "历史下单次数", field: "orderCount", width: 14 },
  { header: "累计成交额", field: "cumulativeRevenue", width: 16, numFmt: MONEY },
  { header: "复购概率", field: "repurchaseProbability", width: 12, numFmt: PERCENT },
  { header: "风险等级", field: "riskLevel", width: 12 },
  { header: "核心产品", field: "coreProduct", width: 20 },
  { header: "最近联系", field: "lastContactLabel", width: 14 },
  { header: "下次跟进", field: "nextFollowUpLabel", width: 14 },
  { header: "更新时间", field: "updatedAt", width: 22 },
];

export const CONTACT_COLUMNS: readonly Column[] = [
  { header: "客户编号", field: "id", width: 18 },
  { header: "公司名称", field: "company", width: 28 },
  { header: "联系人", field: "contactName", width: 18 },
  { header: "职位", field: "jobTitle", width: 18 },
  { header: "电话", field: "phone", width: 19 },
  { header: "邮箱", field: "email", width: 28 },
  { header: "WhatsApp", field: "whatsapp", width: 19 },
  { header: "微信", field: "wechat", width: 16 },
  { header: "Alibaba账号", field: "alibabaAccount", width: 20 },
  { header: "网站", field: "website", width: 22 },
  { header: "地址", field: "address", width: 36 },
  { header: "来源", field: "source", width: 14 },
  { header: "备注", field: "notes", width: 36 },
];

const HEADER_FILL = "FF173A3A";
const HEADER_TEXT = "FFFFFFFF";
const HEADER_HEIGHT = 24;

// Unknown figures stay empty cells, never 0; lists are no cell values.
function cellValue(customer: CustomerRecord, field: keyof CustomerRecord): string | number | null {
  const value = customer[field];
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  return typeof value === "string" ? value : null;
}

function addSheet(workbook: Workbook, name: string, columns: readonly Column[], customers: readonly CustomerRecord[]): Worksheet {
  const sheet = workbook.addWorksheet(name, { views: [{ state: "frozen", ySplit: 1 }] });
  sheet.columns = columns.map((column) => ({
    header: column.header,
    key: column.field,
    width: column.width,
    style: column.numFmt ? { numFmt: column.numFmt } : {},
  }));
  for (const customer of customers) {
    sheet.addRow(columns.map((column) => cellValue(customer, column.field)));
  }
  const header = sheet.getRow(1);
  header.height = HEADER_HEIGHT;
  header.eachCell((cell) => {
    cell.font = { bold: true, color: { argb: HEADER_TEXT } };
    cell.fill = { type: "pattern", pattern: "solid", fgColor: { argb: HEADER_FILL } };
    cell.alignment = { vertical: "middle" };
  });
  sheet.autoFilter = { from: { row: 1, column: 1 }, to: { row: 1, column: columns.length } };
  return sheet;
}

export function fillCustomerWorkbook(workbook: Workbook, customers: readonly CustomerRecord[], now: Date): void {
  workbook.creator = WORKBOOK_CREATOR;
  workbook.created = now;
  addSheet(workbook, SUMMARY_SHEET, SUMMARY_COLUMNS, customers);
  addSheet(workbook, CONTACT_SHEET, CONTACT_COLUMNS, customers);
}

// "客户记录-2026-07-28.xlsx", dated in UTC.
export function customerExportName(now: Date): string {
  return `客户记录-${now.toISOString().slice(0, 10)}.xlsx`;
}
