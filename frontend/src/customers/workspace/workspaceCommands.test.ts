import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { registerBrowserAnswers } from "../../foundation/bridge";
import { fakePage } from "../../foundation/bridge/fakePage";
import type { TarnwickHost } from "../../foundation/bridge/host";
import { decodeBase64 } from "../../foundation/bridge/exportDownload";
import { customerBrowserAnswers } from "../api/customerCalls";
import { orderBrowserAnswers } from "../api/orderCalls";
import type { CustomerRecord } from "../api/types";
import { readWorkbook } from "../../foundation/export/excelWorkbook";
import { customerWith } from "../testing/customer";
import {
  copyCustomer,
  exportCustomers,
  loadCustomers,
  loadLinkedOrders,
  NOTICES,
  removeCustomer,
  saveContact,
  saveIntake,
  saveWorkflow,
  togglePin,
} from "./workspaceCommands";
import type { WorkspaceTarget } from "./workspaceCommands";
import type { WorkspaceAction } from "./workspaceState";

const now = new Date("2026-07-28T02:00:00.000Z");
const atlas = customerWith("atlas", { company: "Atlas" });

let actions: WorkspaceAction[];
let live: boolean;

const target: WorkspaceTarget = {
  dispatch: (action) => actions.push(action),
  now: () => now,
  live: () => live,
};

const refuse = (message: string) => async () => {
  throw new Error(message);
};
// The host answers a save with the record as stored.
const echo = async (record: unknown) => ({ ...(record as CustomerRecord), updatedAt: "stored" });

function useHost(host: TarnwickHost) {
  vi.stubGlobal("window", fakePage(undefined, host));
}

beforeEach(() => {
  actions = [];
  live = true;
  registerBrowserAnswers(customerBrowserAnswers);
  registerBrowserAnswers(orderBrowserAnswers);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("loading the customer book", () => {
  it("shows the host's customers", async () => {
    useHost({ ListCustomers: async () => [atlas] });
    await loadCustomers(target);
    expect(actions).toEqual([{ type: "LOADED", customers: [{ ...atlas }] }]);
  });

  it("shows the fourteen demo customers when the host fails, writing nothing", async () => {
    const saves = vi.fn();
    useHost({ ListCustomers: refuse("open customer database: disk I/O error"), SaveCustomerWorkflowRecord: saves });
    await loadCustomers(target);
    const [loaded] = actions as Array<Extract<WorkspaceAction, { type: "LOADED" }>>;
    expect(loaded.customers.map((c) => c.id).slice(0, 2)).toEqual(["atlas-home", "solis-import"]);
    expect(loaded.customers).toHaveLength(14);
    expect(saves).not.toHaveBeenCalled();
  });

  it("drops an answer that arrives after the page was left", async () => {
    useHost({ ListCustomers: async () => [atlas] });
    live = false;
    await loadCustomers(target);
    expect(actions).toEqual([]);
  });

  it("shows no linked orders when they cannot be read", async () => {
    useHost({ ListOrdersByCustomer: refuse("open order database: locked") });
    await loadLinkedOrders(target, "atlas");
    expect(actions).toEqual([]);
  });
});

describe("saving a customer", () => {
  it("puts the host's record into the list, then the notice", async () => {
    useHost({ SaveCustomerWorkflowRecord: echo });
    const saved = await saveWorkflow(target, atlas, NOTICES.updated);
    expect(saved.updatedAt).toBe("stored");
    expect(actions).toEqual([
      { type: "SAVED", record: saved },
      { type: "NOTICE", text: NOTICES.updated },
    ]);
  });

  it("changes nothing when the host refuses, and passes the refusal on", async () => {
    useHost({ SaveCustomerWorkflowRecord: refuse("save customer: database is locked") });
    await expect(saveWorkflow(target, atlas, NOTICES.updated)).rejects.toThrow("database is locked");
    expect(actions).toEqual([]);
  });

  it.each<[string, string, typeof saveContact]>([
    ["a contact", "SaveCustomerContact", saveContact],
    ["an AI intake", "SaveCustomerAIRecord", saveIntake],
  ])("opens the detail view of %s the host saved", async (_name, operation, save) => {
    useHost({ [operation]: async (record) => ({ ...(record as CustomerRecord), id: "given" }) });
    await save(target, { ...atlas, id: "" });
    expect(actions.map((a) => a.type)).toEqual(["SAVED", "OPEN_CUSTOMER"]);
    expect(actions[1]).toEqual({ type: "OPEN_CUSTOMER", id: "given" });
  });
});

describe("pinning from the context menu", () => {
  it.each<[string, string, string, string]>([
    ["pins an unpinned customer", "", now.toISOString(), NOTICES.pinned],
    ["unpins a pinned one", "2026-07-01T00:00:00.000Z", "", NOTICES.unpinned],
  ])("%s", async (_name, before, after, notice) => {
    const save = vi.fn(echo);
    useHost({ SaveCustomerWorkflowRecord: save });
    await togglePin(target, { ...atlas, pinnedAt: before });
    const sent = save.mock.calls[0]![0] as CustomerRecord;
    expect([sent.pinnedAt, sent.updatedAt]).toEqual([after, now.toISOString()]);
    expect(actions[1]).toEqual({ type: "NOTICE", text: notice });
  });

  it("shows nothing and changes nothing when the save fails", async () => {
    useHost({ SaveCustomerWorkflowRecord: refuse("save customer: busy") });
    await togglePin(target, atlas);
    expect(actions).toEqual([]);
  });
});

describe("copying and deleting", () => {
  it("copies the contact lines", async () => {
    const written: string[] = [];
    await copyCustomer(target, { ...atlas, country: "德国" }, async (text) => {
      written.push(text);
    });
    expect(written).toEqual(["公司名称：Atlas\n国家/地区：德国"]);
    expect(actions).toEqual([{ type: "NOTICE", text: NOTICES.copied }]);
  });

  it("says so when the clipboard refuses", async () => {
    await copyCustomer(target, atlas, refuse("denied"));
    expect(actions).toEqual([{ type: "NOTICE", text: NOTICES.copyFailed }]);
  });

  it("removes the customer only after the host deleted it", async () => {
    useHost({ DeleteCustomer: refuse("delete customer: locked") });
    await expect(removeCustomer(target, "atlas")).rejects.toThrow("locked");
    expect(actions).toEqual([]);
    useHost({ DeleteCustomer: async () => undefined });
    await removeCustomer(target, "atlas");
    expect(actions).toEqual([
      { type: "DELETED", id: "atlas" },
      { type: "NOTICE", text: NOTICES.deleted },
    ]);
  });
});

describe("exporting the customer book", () => {
  const three = [atlas, customerWith("b"), customerWith("c", { dealProbability: null })];

  it("hands the host a workbook with the rows given and reports the count", async () => {
    const save = vi.fn(async (..._args: unknown[]) => "/home/user/客户记录-2026-07-28.xlsx");
    useHost({ SaveExportFile: save });
    await exportCustomers(target, three);
    const [name, mime, base64] = save.mock.calls[0]! as [string, string, string];
    expect(name).toBe("客户记录-2026-07-28.xlsx");
    expect(mime).toBe("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    const workbook = await readWorkbook(decodeBase64(base64));
    expect(workbook.worksheets.map((sheet) => sheet.rowCount)).toEqual([4, 4]);
    expect(actions).toEqual([
      { type: "EXPORTING", busy: true },
      { type: "EXPORTING", busy: false },
      { type: "NOTICE", text: "已导出 3 条客户记录" },
    ]);
  });

  it.each<[string, () => Promise<unknown>, string]>([
    ["a cancelled save dialog", async () => "", "已取消导出"],
    ["a host failure with its text", refuse("write export file: disk full"), "write export file: disk full"],
    ["a host failure without text", refuse(""), "客户表格导出失败"],
  ])("reports %s", async (_name, answer, notice) => {
    useHost({ SaveExportFile: answer });
    await exportCustomers(target, three);
    expect(actions.at(-2)).toEqual({ type: "EXPORTING", busy: false });
    expect(actions.at(-1)).toEqual({ type: "NOTICE", text: notice });
  });
});
