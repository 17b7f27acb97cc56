import { describe, expect, it } from "vitest";

import type { OrderRecord } from "../api/types";
import { customerWith } from "../testing/customer";
import { initialWorkspaceState, selectedCustomer, workspaceReducer } from "./workspaceState";
import type { WorkspaceAction, WorkspaceState } from "./workspaceState";

const atlas = customerWith("atlas", { company: "Atlas" });
const solis = customerWith("solis", { company: "Solis" });

function run(state: WorkspaceState, ...actions: WorkspaceAction[]): WorkspaceState {
  return actions.reduce(workspaceReducer, state);
}

const loaded = run(initialWorkspaceState("customers", false), {
  type: "LOADED",
  customers: [atlas, solis],
});

const order = { id: "o1" } as OrderRecord;

describe("the customer workspace state", () => {
  it("starts loading, in the given view, with the new-customer form when asked", () => {
    const state = initialWorkspaceState("quotes", true);
    expect(state.loading).toBe(true);
    expect(state.view).toBe("quotes");
    expect(state.dialog).toEqual({ kind: "contact", mode: "new" });
    expect(initialWorkspaceState("customers", false).dialog).toBeNull();
  });

  it("replaces a saved customer in place and puts a new one first", () => {
    const renamed = { ...solis, company: "Solis Import" };
    const fresh = customerWith("fresh");
    const state = run(loaded, { type: "SAVED", record: renamed }, { type: "SAVED", record: fresh });
    expect(state.customers.map((c) => c.company)).toEqual(["", "Atlas", "Solis Import"]);
  });

  it("closes the detail view of a deleted customer", () => {
    const state = run(
      loaded,
      { type: "OPEN_CUSTOMER", id: "solis" },
      { type: "SET_TAB", tab: "orders" },
      { type: "DELETED", id: "solis" },
    );
    expect(state.customers).toEqual([atlas]);
    expect(state.selectedId).toBeNull();
    expect(state.tab).toBe("overview");
  });

  it("keeps the open customer when another one is deleted", () => {
    const state = run(loaded, { type: "OPEN_CUSTOMER", id: "solis" }, { type: "DELETED", id: "atlas" });
    expect(selectedCustomer(state)).toBe(solis);
  });

  it("opens a customer from the ledger in the list view, on the overview", () => {
    const state = run(
      loaded,
      { type: "SHOW_VIEW", view: "quotes" },
      { type: "OPEN_CUSTOMER", id: "atlas" },
    );
    expect([state.view, state.selectedId, state.tab]).toEqual(["customers", "atlas", "overview"]);
  });

  it("goes back to the list on the overview tab", () => {
    const state = run(
      loaded,
      { type: "OPEN_CUSTOMER", id: "atlas" },
      { type: "SET_TAB", tab: "communications" },
      { type: "BACK_TO_LIST" },
    );
    expect([state.selectedId, state.tab]).toEqual([null, "overview"]);
  });

  it.each<[string, WorkspaceAction[]]>([
    ["the detail view", [{ type: "OPEN_CUSTOMER", id: "atlas" }, { type: "SET_TAB", tab: "orders" }]],
    ["the quotes ledger", [{ type: "SHOW_VIEW", view: "quotes" }]],
    ["the list with its context menu", [{ type: "OPEN_MENU", menu: { customerId: "atlas", x: 1, y: 2 } }]],
  ])("shows the list again from %s, keeping the filter", (_name, actions) => {
    const filtered = run(loaded, { type: "SET_FILTER", filter: { search: "sol" } });
    const state = run(filtered, ...actions, { type: "SHOW_LIST" });
    expect([state.view, state.selectedId, state.tab, state.menu]).toEqual(["customers", null, "overview", null]);
    expect(state.filter.search).toBe("sol");
  });

  it("drops linked orders that arrive for a customer no longer open", () => {
    const opened = run(loaded, { type: "OPEN_CUSTOMER", id: "solis" });
    const late = run(opened, { type: "LINKED_ORDERS", customerId: "atlas", orders: [order] });
    expect(late.linkedOrders).toEqual([]);
    const current = run(opened, { type: "LINKED_ORDERS", customerId: "solis", orders: [order] });
    expect(current.linkedOrders).toEqual([order]);
    const closed = run(opened, { type: "BACK_TO_LIST" }, { type: "LINKED_ORDERS", customerId: "solis", orders: [order] });
    expect(closed.linkedOrders).toEqual([]);
  });

  it("clears only the notice its timer was started for", () => {
    const first = run(loaded, { type: "NOTICE", text: "客户已置顶" });
    const second = run(first, { type: "NOTICE", text: "已取消置顶" });
    expect(run(second, { type: "CLEAR_NOTICE", id: first.notice!.id }).notice?.text).toBe("已取消置顶");
    expect(run(second, { type: "CLEAR_NOTICE", id: second.notice!.id }).notice).toBeNull();
  });

  it.each<[string, number, number]>([
    ["a positive amount", 5000, 5000],
    ["a negative amount counts as none", -10, 0],
    ["not a number counts as none", Number.NaN, 0],
  ])("keeps the minimum amount for %s", (_name, amount, kept) => {
    expect(run(loaded, { type: "SET_MINIMUM", amount }).minimumAmount).toBe(kept);
  });

  it("closes the context menu and the export menu when a dialog opens", () => {
    const state = run(
      loaded,
      { type: "OPEN_MENU", menu: { customerId: "atlas", x: 1, y: 2 } },
      { type: "OPEN_DIALOG", dialog: { kind: "delete", customerId: "atlas" } },
    );
    expect(state.menu).toBeNull();
    expect(state.exportMenu).toBe(false);
  });
});
