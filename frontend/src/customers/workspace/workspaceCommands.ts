// What the customer workspace does with the host when the user acts. Each command calls the
// bridge and changes the page state only with what the host confirmed; kept out of the
// components so the sequences run against a host object without a DOM.
import { saveExportFile } from "../../foundation/bridge";
import { deleteCustomer, listCustomers, saveCustomerAIRecord, saveCustomerContact, saveCustomerWorkflowRecord } from "../api/customerCalls";
import { listOrdersByCustomer } from "../api/orderCalls";
import { failureText } from "../../foundation/bridge/errorText";
import type { CustomerRecord } from "../api/types";
import { bytesToBase64 } from "../../foundation/export/base64";
import { buildWorkbook } from "../../foundation/export/excelWorkbook";
import { customerCopyText } from "../export/customerCopyText";
import { customerExportName, fillCustomerWorkbook, XLSX_MIME } from "../export/customerWorkbook";
import { demoCustomers } from "../model/demoCustomers";
import { isPinned } from "../list/pinnedFirst";
import type { WorkspaceAction } from "./workspaceState";

export const NOTICES = {
  copied: "客户资料已复制",
  copyFailed: "复制失败，请稍后重试",
  addedToToday: "已加入今日跟进",
  pinned: "客户已置顶",
  unpinned: "已取消置顶",
  updated: "客户记录已更新",
  statusSaved: "业务状态已更新",
  communicationSaved: "沟通记录已保存",
  deleted: "客户已删除",
  exportCancelled: "已取消导出",
  exportFailed: "客户表格导出失败",
} as const;

export const exportedNotice = (count: number) => `已导出 ${count} 条客户记录`;

export interface WorkspaceTarget {
  dispatch: (action: WorkspaceAction) => void;
  now: () => Date;
  // False once the page was left or the answer is stale: the answer is then dropped.
  live: () => boolean;
}

// A failure shows the demo customers instead, and writes nothing.
export async function loadCustomers(target: WorkspaceTarget): Promise<void> {
  let customers: CustomerRecord[];
  try {
    customers = await listCustomers();
  } catch {
    customers = demoCustomers(target.now());
  }
  if (target.live()) target.dispatch({ type: "LOADED", customers });
}

export async function loadLinkedOrders(target: WorkspaceTarget, customerId: string): Promise<void> {
  try {
    const orders = await listOrdersByCustomer(customerId);
    if (target.live()) target.dispatch({ type: "LINKED_ORDERS", customerId, orders: orders ?? [] });
  } catch {
    // The tab then shows only the customer's own orders.
  }
}

// Rejects when the host refused; the list is then left as it was.
export async function saveWorkflow(
  target: WorkspaceTarget,
  record: CustomerRecord,
  notice: string,
): Promise<CustomerRecord> {
  const saved = await saveCustomerWorkflowRecord(record);
  target.dispatch({ type: "SAVED", record: saved });
  target.dispatch({ type: "NOTICE", text: notice });
  return saved;
}

// From the context menu: a failure changes nothing and shows nothing.
export async function quietWorkflow(
  target: WorkspaceTarget,
  record: CustomerRecord,
  notice: string,
): Promise<void> {
  try {
    await saveWorkflow(target, record, notice);
  } catch {
    // Left as it was, as the menu promises nothing more.
  }
}

export function togglePin(target: WorkspaceTarget, customer: CustomerRecord): Promise<void> {
  const now = target.now().toISOString();
  const pinned = isPinned(customer);
  const record = { ...customer, pinnedAt: pinned ? "" : now, updatedAt: now };
  return quietWorkflow(target, record, pinned ? NOTICES.unpinned : NOTICES.pinned);
}

export async function copyCustomer(
  target: WorkspaceTarget,
  customer: CustomerRecord,
  writeText: (text: string) => Promise<void>,
): Promise<void> {
  try {
    await writeText(customerCopyText(customer));
    target.dispatch({ type: "NOTICE", text: NOTICES.copied });
  } catch {
    target.dispatch({ type: "NOTICE", text: NOTICES.copyFailed });
  }
}

export async function removeCustomer(target: WorkspaceTarget, id: string): Promise<void> {
  await deleteCustomer(id);
  target.dispatch({ type: "DELETED", id });
  target.dispatch({ type: "NOTICE", text: NOTICES.deleted });
}

async function saveAndOpen(
  target: WorkspaceTarget,
  save: (record: CustomerRecord) => Promise<CustomerRecord>,
  record: CustomerRecord,
): Promise<CustomerRecord> {
  const saved = await save(record);
  target.dispatch({ type: "SAVED", record: saved });
  target.dispatch({ type: "OPEN_CUSTOMER", id: saved.id });
  return saved;
}

// The contact form's record; the saved customer's detail view opens.
export function saveContact(target: WorkspaceTarget, record: CustomerRecord): Promise<CustomerRecord> {
  return saveAndOpen(target, saveCustomerContact, record);
}

// An AI intake's merged record; the saved customer's detail view opens.
export function saveIntake(target: WorkspaceTarget, record: CustomerRecord): Promise<CustomerRecord> {
  return saveAndOpen(target, saveCustomerAIRecord, record);
}

// Writes the given customers as a workbook through the save dialog (a download without it).
export async function exportCustomers(
  target: WorkspaceTarget,
  customers: readonly CustomerRecord[],
): Promise<void> {
  target.dispatch({ type: "EXPORTING", busy: true });
  const now = target.now();
  let notice: string;
  try {
    const bytes = await buildWorkbook((workbook) => fillCustomerWorkbook(workbook, customers, now));
    const path = await saveExportFile(customerExportName(now), XLSX_MIME, bytesToBase64(bytes));
    notice = path === "" ? NOTICES.exportCancelled : exportedNotice(customers.length);
  } catch (error) {
    notice = failureText(error, NOTICES.exportFailed);
  }
  target.dispatch({ type: "EXPORTING", busy: false });
  target.dispatch({ type: "NOTICE", text: notice });
}
