// The customer workspace's page state and the changes the page makes to it. The list only
// changes with records the host has confirmed (LOADED, SAVED, DELETED).
import { upsert } from "../../foundation/bridge/versionedList";
import type { CustomerRecord, OrderRecord } from "../api/types";
import { nextSort, UNSORTED } from "../list/customerRows";
import type { CustomerSort } from "../list/customerRows";
import { ALL_CUSTOMERS } from "../list/filterCustomers";
import type { CustomerFilter } from "../list/filterCustomers";
import type { CustomerSortKey } from "../list/sortCustomers";

export type WorkspaceView = "customers" | "quotes";

export type DetailTab =
  | "overview"
  | "communications"
  | "follow-up"
  | "quotes"
  | "orders"
  | "contacts"
  | "ai-history";

export type IntakeMode = "new" | "communication";

// At most one dialog is open at a time.
export type WorkspaceDialog =
  | { kind: "contact"; mode: "new" | "edit" }
  | { kind: "status" }
  | { kind: "communication" }
  | { kind: "intake"; mode: IntakeMode }
  | { kind: "delete"; customerId: string }
  | { kind: "follow-up"; customerId: string };

export interface ContextMenuAt {
  customerId: string;
  x: number;
  y: number;
}

export interface Notice {
  id: number;
  text: string;
}

export interface WorkspaceState {
  customers: CustomerRecord[];
  loading: boolean;
  view: WorkspaceView;
  selectedId: string | null;
  tab: DetailTab;
  filter: CustomerFilter;
  moreFilters: boolean;
  minimumAmount: number;
  sort: CustomerSort;
  dialog: WorkspaceDialog | null;
  menu: ContextMenuAt | null;
  notice: Notice | null;
  exportMenu: boolean;
  exporting: boolean;
  linkedOrders: OrderRecord[];
}

export type WorkspaceAction =
  | { type: "LOADED"; customers: CustomerRecord[] }
  | { type: "SHOW_VIEW"; view: WorkspaceView }
  | { type: "OPEN_CUSTOMER"; id: string }
  | { type: "BACK_TO_LIST" }
  // The navigation's "客户记录" again: the list, from any view, filters kept.
  | { type: "SHOW_LIST" }
  | { type: "SET_TAB"; tab: DetailTab }
  | { type: "SET_FILTER"; filter: Partial<CustomerFilter> }
  | { type: "TOGGLE_MORE_FILTERS" }
  | { type: "SET_MINIMUM"; amount: number }
  | { type: "SORT_BY"; key: CustomerSortKey }
  | { type: "OPEN_DIALOG"; dialog: WorkspaceDialog }
  | { type: "CLOSE_DIALOG" }
  | { type: "OPEN_MENU"; menu: ContextMenuAt }
  | { type: "CLOSE_MENU" }
  | { type: "SAVED"; record: CustomerRecord }
  | { type: "DELETED"; id: string }
  | { type: "NOTICE"; text: string }
  | { type: "CLEAR_NOTICE"; id: number }
  | { type: "EXPORT_MENU"; open: boolean }
  | { type: "EXPORTING"; busy: boolean }
  | { type: "LINKED_ORDERS"; customerId: string; orders: OrderRecord[] };

// The actions that change the list with what the host confirmed after it was read.
export function changesCustomerList(action: WorkspaceAction): boolean {
  return action.type === "SAVED" || action.type === "DELETED";
}

export function initialWorkspaceState(view: WorkspaceView, create: boolean): WorkspaceState {
  return {
    customers: [],
    loading: true,
    view,
    selectedId: null,
    tab: "overview",
    filter: ALL_CUSTOMERS,
    moreFilters: false,
    minimumAmount: 0,
    sort: UNSORTED,
    dialog: create ? { kind: "contact", mode: "new" } : null,
    menu: null,
    notice: null,
    exportMenu: false,
    exporting: false,
    linkedOrders: [],
  };
}

export function selectedCustomer(state: WorkspaceState): CustomerRecord | null {
  return state.customers.find((customer) => customer.id === state.selectedId) ?? null;
}

function withoutCustomer(state: WorkspaceState, id: string): WorkspaceState {
  const leaving = state.selectedId === id;
  return {
    ...state,
    customers: state.customers.filter((customer) => customer.id !== id),
    selectedId: leaving ? null : state.selectedId,
    tab: leaving ? "overview" : state.tab,
    linkedOrders: leaving ? [] : state.linkedOrders,
    menu: state.menu?.customerId === id ? null : state.menu,
  };
}

export function workspaceReducer(state: WorkspaceState, action: WorkspaceAction): WorkspaceState {
  switch (action.type) {
    case "LOADED":
      return { ...state, customers: action.customers, loading: false };
    case "SHOW_VIEW":
      return { ...state, view: action.view };
    case "OPEN_CUSTOMER":
      if (state.selectedId === action.id) return { ...state, view: "customers", menu: null };
      return {
        ...state,
        view: "customers",
        selectedId: action.id,
        tab: "overview",
        menu: null,
        linkedOrders: [],
      };
    case "BACK_TO_LIST":
      return { ...state, selectedId: null, tab: "overview", linkedOrders: [] };
    case "SHOW_LIST":
      return {
        ...state,
        view: "customers",
        selectedId: null,
        tab: "overview",
        linkedOrders: [],
        menu: null,
        exportMenu: false,
      };
    case "SET_TAB":
      return { ...state, tab: action.tab };
    case "SET_FILTER":
      return { ...state, filter: { ...state.filter, ...action.filter } };
    case "TOGGLE_MORE_FILTERS":
      return { ...state, moreFilters: !state.moreFilters };
    case "SET_MINIMUM":
      return { ...state, minimumAmount: Math.max(0, action.amount) || 0 };
    case "SORT_BY":
      return { ...state, sort: nextSort(state.sort, action.key) };
    case "OPEN_DIALOG":
      return { ...state, dialog: action.dialog, menu: null, exportMenu: false };
    case "CLOSE_DIALOG":
      return { ...state, dialog: null };
    case "OPEN_MENU":
      return { ...state, menu: action.menu, exportMenu: false };
    case "CLOSE_MENU":
      return state.menu === null ? state : { ...state, menu: null };
    case "SAVED":
      return { ...state, customers: upsert(state.customers, action.record, "front") };
    case "DELETED":
      return withoutCustomer(state, action.id);
    case "NOTICE":
      return { ...state, notice: { id: (state.notice?.id ?? 0) + 1, text: action.text } };
    case "CLEAR_NOTICE":
      return state.notice?.id === action.id ? { ...state, notice: null } : state;
    case "EXPORT_MENU":
      return { ...state, exportMenu: action.open, menu: null };
    case "EXPORTING":
      return { ...state, exporting: action.busy, exportMenu: false };
    case "LINKED_ORDERS":
      // An answer for a customer no longer open is dropped.
      if (action.customerId !== state.selectedId) return state;
      return { ...state, linkedOrders: action.orders };
  }
}
