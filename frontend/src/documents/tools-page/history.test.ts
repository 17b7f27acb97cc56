import { describe, expect, it } from "vitest";

import { compareTimestamps, sortHistory } from "./historyOrder";
import { historyRowLabels, UNNUMBERED } from "./historyLabels";
import { pageCount, pageItems } from "./historyPaging";
import { historyReducer, initialHistory, type HistoryAction, type LoadKind } from "./historyState";
import { historyRecord, historyRecords } from "./testing/historyRecords";

describe("paging", () => {
  it.each([
    [0, 1],
    [1, 1],
    [6, 1],
    [7, 2],
    [13, 3],
  ])("%i records make %i page(s)", (total, pages) => {
    expect(pageCount(total)).toBe(pages);
  });

  it.each([
    [1, ["QT-001", "QT-002", "QT-003", "QT-004", "QT-005", "QT-006"]],
    [3, ["QT-013"]],
    [9, ["QT-013"]], // past the end: the last page
    [0, ["QT-001", "QT-002", "QT-003", "QT-004", "QT-005", "QT-006"]],
  ])("page %i of 13 records", (page, numbers) => {
    expect(pageItems(historyRecords(13), page).map((r) => r.documentNumber)).toEqual(numbers);
  });
});

describe("order", () => {
  it.each<[string, string, number]>([
    // A fraction the host trimmed away is zero, not a character that sorts before ".".
    ["2026-12-15T08:00:05.3Z", "2026-12-15T08:00:05Z", 1],
    ["2026-12-15T08:00:05.300Z", "2026-12-15T08:00:05.3Z", 0],
    ["2026-12-15T08:00:05.000000001Z", "2026-12-15T08:00:05Z", 1],
    ["2026-12-15T08:00:04.999Z", "2026-12-15T08:00:05Z", -1],
    ["2026-12-16T00:00:00Z", "2026-12-15T23:59:59.9Z", 1],
    ["", "2026-12-15T08:00:00Z", -1],
  ])("%s against %s", (a, b, sign) => {
    expect(Math.sign(compareTimestamps(a, b))).toBe(sign);
    expect(Math.sign(compareTimestamps(b, a))).toBe(-sign || 0);
  });

  it("puts the latest update first and keeps the host's order for equal times", () => {
    const records = [
      historyRecord({ id: "a", updatedAt: "2026-12-15T08:00:05Z" }),
      historyRecord({ id: "b", updatedAt: "2026-12-15T08:00:05.25Z" }),
      historyRecord({ id: "c", updatedAt: "2026-12-15T08:00:05Z" }),
      historyRecord({ id: "d", updatedAt: "2026-12-14T08:00:05.9Z" }),
    ];
    expect(sortHistory(records).map((r) => r.id)).toEqual(["b", "a", "c", "d"]);
  });
});

describe("row labels", () => {
  it.each([
    [
      "numbered quotation",
      historyRecord({ version: 3, status: "已定稿" }),
      {
        key: "QT-20261215-001",
        number: "QT-20261215-001",
        customer: "Harbor Lane GmbH",
        status: "已定稿",
        version: "V3",
        conversions: [
          { toolId: "proforma-invoice", label: "形式发票" },
          { toolId: "sales-contract", label: "销售合同" },
        ],
      },
    ],
    [
      "unnumbered packing list without a customer",
      historyRecord({ toolId: "packing-list", documentNumber: "  ", customerName: "" }),
      {
        key: "装箱单",
        number: UNNUMBERED,
        customer: "装箱单",
        status: "草稿",
        version: "V1",
        conversions: [],
      },
    ],
    [
      "commercial invoice",
      historyRecord({ toolId: "commercial-invoice", documentNumber: "" }),
      {
        key: "商业发票",
        number: UNNUMBERED,
        customer: "Harbor Lane GmbH",
        status: "草稿",
        version: "V1",
        conversions: [{ toolId: "packing-list", label: "装箱单" }],
      },
    ],
    [
      "a tool the interface does not know",
      historyRecord({ toolId: " quotation ", documentNumber: "", customerName: "" }),
      {
        key: " quotation ",
        number: UNNUMBERED,
        customer: " quotation ",
        status: "草稿",
        version: "V1",
        conversions: [],
      },
    ],
  ])("%s", (_name, record, labels) => {
    expect(historyRowLabels(record)).toEqual(labels);
  });
});

describe("state", () => {
  const thirteen = historyRecords(13);
  const onPage3 = { ...initialHistory, records: thirteen, page: 3, message: "旧消息" };

  it.each<[LoadKind, boolean]>([
    ["initial", true],
    ["refresh", true],
    ["focus", false],
    ["timer", false],
  ])("a %s load shows the loading line: %s, and clears the message", (kind, loading) => {
    const next = historyReducer(onPage3, { type: "load-started", kind });
    expect(next).toEqual({ ...onPage3, loading, message: "" });
  });

  it.each<[LoadKind, number, number]>([
    ["refresh", 13, 3],
    ["refresh", 7, 2], // the list shrank: the last page
    ["refresh", 0, 1],
    ["initial", 13, 3],
    ["focus", 13, 1],
    ["timer", 13, 3],
    ["timer", 7, 2],
  ])("after a %s load of %i records the page is %i", (kind, count, page) => {
    const loading = historyReducer(onPage3, { type: "load-started", kind });
    const next = historyReducer(loading, {
      type: "loaded",
      kind,
      records: [...historyRecords(count)].reverse(),
    });
    expect(next.page).toBe(page);
    expect(next.loading).toBe(false);
    expect(next.records).toEqual(historyRecords(count));
  });

  it.each<[LoadKind, number]>([
    ["focus", 2],
    ["timer", 2],
    ["refresh", 2],
  ])("a page turned while a %s load was on its way stays: page %i", (kind, page) => {
    const loading = historyReducer(onPage3, { type: "load-started", kind });
    const turned = historyReducer(loading, { type: "page", page: 2 });
    const next = historyReducer(turned, { type: "loaded", kind, records: thirteen });
    expect(next.page).toBe(page);
    // The next load starts afresh: coming back to the window shows the first page again.
    const again = historyReducer(historyReducer(next, { type: "load-started", kind: "focus" }), {
      type: "loaded",
      kind: "focus",
      records: thirteen,
    });
    expect(again.page).toBe(1);
  });

  it.each<[string, HistoryAction, Partial<typeof onPage3>]>([
    ["a failed load keeps the list", { type: "load-failed", message: "list documents: disk I/O error" }, {
      message: "list documents: disk I/O error",
    }],
    ["a new action clears the message", { type: "action-started" }, { message: "" }],
    ["a failed action shows its text", { type: "action-failed", message: "单据打开失败" }, {
      message: "单据打开失败",
    }],
    ["paging forward stops at the last page", { type: "page", page: 4 }, { page: 3, turned: true }],
    ["paging back stops at the first page", { type: "page", page: 0 }, { page: 1, turned: true }],
    ["paging moves", { type: "page", page: 2 }, { page: 2, turned: true }],
  ])("%s", (_name, action, change) => {
    expect(historyReducer({ ...onPage3, loading: true }, action)).toEqual({
      ...onPage3,
      loading: action.type === "load-failed" ? false : true,
      ...change,
    });
  });
});
