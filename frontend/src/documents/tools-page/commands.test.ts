import { describe, expect, it } from "vitest";

import { runHistoryCommand, type HistoryCommand } from "./historyCommands";
import type { HistoryAction } from "./historyState";
import { historyRecord } from "./testing/historyRecords";
import { openToolWindow, TOOL_CARDS } from "./toolCards";
import { DOCUMENT_TOOL_IDS } from "../model/tools";

describe("history row commands", () => {
  const record = historyRecord({ id: "r-7", toolId: "sales-contract" });
  it.each<[HistoryCommand, unknown[], Error | null, string | null]>([
    [{ kind: "open" }, ["record", "r-7"], null, null],
    [{ kind: "duplicate" }, ["derive", "r-7", "sales-contract", "duplicate"], null, null],
    [{ kind: "convert", toolId: "packing-list" }, ["derive", "r-7", "packing-list", "conversion"], null, null],
    [{ kind: "open" }, ["record", "r-7"], new Error("document record not found"), "document record not found"],
    [{ kind: "open" }, ["record", "r-7"], new Error(""), "单据打开失败"],
    [{ kind: "duplicate" }, ["derive", "r-7", "sales-contract", "duplicate"], new Error(" "), "新单据打开失败"],
    [
      { kind: "convert", toolId: "commercial-invoice" },
      ["derive", "r-7", "commercial-invoice", "conversion"],
      new Error("unsupported document conversion"),
      "unsupported document conversion",
    ],
  ])("%j calls %j; failure %s shows %s", async (command, call, failure, message) => {
    const calls: unknown[][] = [];
    const actions: HistoryAction[] = [];
    const fail = async () => {
      if (failure) throw failure;
    };
    await runHistoryCommand(
      record,
      command,
      {
        openRecord: (id) => (calls.push(["record", id]), fail()),
        openDerivative: (...args) => (calls.push(["derive", ...args]), fail()),
      },
      (action) => actions.push(action),
    );
    expect(calls).toEqual([call]);
    expect(actions).toEqual([
      { type: "action-started" },
      ...(message === null ? [] : [{ type: "action-failed", message }]),
    ]);
  });
});

describe("tool cards", () => {
  it("offer the six tools in their order", () => {
    expect(TOOL_CARDS.map((card) => card.toolId)).toEqual([...DOCUMENT_TOOL_IDS]);
  });

  it.each([
    [null, "形式发票 PI 已在独立窗口打开"],
    [new Error("start document tool: no such file"), "新建单据窗口打开失败，请重试"],
  ])("opening fails with %s: toast %s", async (failure, toast) => {
    const opened: string[] = [];
    const toasts: string[] = [];
    await openToolWindow(
      TOOL_CARDS[1]!,
      async (toolId) => {
        opened.push(toolId);
        if (failure) throw failure;
      },
      (message) => toasts.push(message),
    );
    expect(opened).toEqual(["proforma-invoice"]);
    expect(toasts).toEqual([toast]);
  });
});
