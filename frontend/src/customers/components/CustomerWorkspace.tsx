import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type MouseEvent } from "react";

import { latestLoad } from "../../foundation/bridge/latestLoad";
import { replyOrder } from "../../foundation/bridge/replyOrder";

import type { CustomerFollowUp, CustomerRecord } from "../api/types";
import { customerRows } from "../list/customerRows";
import { recognizeCustomer } from "../api/customerCalls";
import { addedToTodaysFollowUps, withCommunication, withFollowUp } from "../follow-ups/followUpLabels";
import { placeContextMenu } from "../list/menuPlacement";
import { mergeRecognition } from "../intake/recognitionMerge";
import {
  copyCustomer,
  exportCustomers,
  loadCustomers,
  loadLinkedOrders,
  NOTICES,
  quietWorkflow,
  removeCustomer,
  saveContact,
  saveIntake,
  saveWorkflow,
  togglePin,
  type WorkspaceTarget,
} from "../workspace/workspaceCommands";
import {
  changesCustomerList,
  initialWorkspaceState,
  selectedCustomer,
  workspaceReducer,
  type WorkspaceAction,
  type WorkspaceView,
} from "../workspace/workspaceState";
import { CustomerContextMenu, type MenuCommand } from "./CustomerContextMenu";
import { CustomerDetail } from "./CustomerDetail";
import { CustomerListView } from "./CustomerListView";
import { ExportMenu } from "./ExportMenu";
import { QuotesLedger } from "./QuotesLedger";
import { WorkspaceDialogs, type DialogActions } from "./WorkspaceDialogs";
import "./customers.css";

export const NOTICE_DURATION_MS = 1800;

export interface CustomerWorkspaceProps {
  initialView: WorkspaceView;
  // Opens the new-customer form at once.
  create: boolean;
  // Changes each time the navigation asks for the customer book again: the list is shown.
  visit: number;
}

function writeClipboard(text: string): Promise<void> {
  const clipboard = globalThis.navigator?.clipboard;
  if (!clipboard) return Promise.reject(new Error("clipboard unavailable"));
  return clipboard.writeText(text);
}

// The interface is drawn scaled by the font size setting; menu positions are in its units.
function pageScale(element: Element): number {
  const root = element.closest<HTMLElement>(".app-root");
  if (!root || root.offsetWidth === 0) return 1;
  return root.getBoundingClientRect().width / root.offsetWidth || 1;
}

// The commands' target. A confirmed save or delete also reaches the read of the book, which a
// read still on its way would otherwise undo.
function workspaceTarget(dispatch: (action: WorkspaceAction) => void, live: () => boolean) {
  const target: WorkspaceTarget = {
    dispatch(action) {
      dispatch(action);
      if (changesCustomerList(action)) customerLoads.changed();
    },
    now: () => new Date(),
    live,
  };
  const customerLoads = latestLoad((accept) => loadCustomers({ ...target, live: () => live() && accept() }));
  return { target, customerLoads };
}

export function CustomerWorkspace({ initialView, create, visit }: CustomerWorkspaceProps) {
  const [state, dispatch] = useReducer(workspaceReducer, undefined, () =>
    initialWorkspaceState(initialView, create),
  );
  const mounted = useRef(true);
  const opener = useRef<HTMLElement | null>(null);
  const page = useRef<HTMLDivElement>(null);
  const [{ target, customerLoads }] = useState(() => workspaceTarget(dispatch, () => mounted.current));
  const [linkedReplies] = useState(replyOrder);

  useEffect(() => {
    mounted.current = true;
    customerLoads.load();
    return () => {
      mounted.current = false;
      customerLoads.stop();
    };
  }, [customerLoads]);

  const shownVisit = useRef(visit);
  useEffect(() => {
    if (visit === shownVisit.current) return;
    shownVisit.current = visit;
    dispatch({ type: "SHOW_LIST" });
  }, [visit]);

  useEffect(() => {
    if (state.selectedId === null) return;
    // Only the answer for the newest opening counts, also when the same customer opens again.
    const ticket = linkedReplies.replace();
    const live = () => mounted.current && linkedReplies.accept(ticket);
    void loadLinkedOrders({ ...target, live }, state.selectedId);
  }, [target, linkedReplies, state.selectedId]);

  // A new view takes focus at its heading, unless a dialog opened with it.
  const viewKey = `${state.view}:${state.selectedId ?? ""}`;
  const firstView = useRef(viewKey);
  const dialogOpen = state.dialog !== null;
  useEffect(() => {
    if (viewKey === firstView.current) return;
    firstView.current = viewKey;
    if (!dialogOpen) page.current?.querySelector<HTMLElement>("h1")?.focus();
  }, [viewKey, dialogOpen]);

  const noticeId = state.notice?.id;
  useEffect(() => {
    if (noticeId === undefined) return undefined;
    const timer = setTimeout(() => dispatch({ type: "CLEAR_NOTICE", id: noticeId }), NOTICE_DURATION_MS);
    return () => clearTimeout(timer);
  }, [noticeId]);

  const rows = useMemo(
    () => customerRows(state.customers, state.filter, state.minimumAmount, state.sort),
    [state.customers, state.filter, state.minimumAmount, state.sort],
  );
  const selected = selectedCustomer(state);
  const customerById = (id: string) => state.customers.find((customer) => customer.id === id);

  const returnFocus = useCallback(
    () =>
      opener.current?.isConnected
        ? opener.current
        : (page.current?.querySelector<HTMLElement>("h1") ?? null),
    [],
  );

  const openCustomer = useCallback((id: string) => dispatch({ type: "OPEN_CUSTOMER", id }), []);
  const openFollowUp = useCallback((customerId: string, trigger: HTMLElement) => {
    opener.current = trigger;
    dispatch({ type: "OPEN_DIALOG", dialog: { kind: "follow-up", customerId } });
  }, []);
  const openMenu = useCallback((customerId: string, event: MouseEvent) => {
    event.preventDefault();
    const row = event.currentTarget as HTMLElement;
    opener.current = row.querySelector<HTMLElement>("a") ?? row;
    const scale = pageScale(row);
    const at = placeContextMenu(
      { x: event.clientX / scale, y: event.clientY / scale },
      { width: window.innerWidth / scale, height: window.innerHeight / scale },
    );
    dispatch({ type: "OPEN_MENU", menu: { customerId, ...at } });
  }, []);
  const closeMenu = useCallback(() => dispatch({ type: "CLOSE_MENU" }), []);
  const toggleExportMenu = useCallback((open: boolean) => dispatch({ type: "EXPORT_MENU", open }), []);

  const runMenuCommand = (customer: CustomerRecord, command: MenuCommand) => {
    dispatch({ type: "CLOSE_MENU" });
    const now = new Date();
    switch (command) {
      case "open":
        return openCustomer(customer.id);
      case "edit":
        openCustomer(customer.id);
        return dispatch({ type: "OPEN_DIALOG", dialog: { kind: "contact", mode: "edit" } });
      case "copy":
        return void copyCustomer(target, customer, writeClipboard);
      case "intake":
        openCustomer(customer.id);
        return dispatch({ type: "OPEN_DIALOG", dialog: { kind: "intake", mode: "communication" } });
      case "today":
        return void quietWorkflow(target, addedToTodaysFollowUps(customer, now), NOTICES.addedToToday);
      case "pin":
        return void togglePin(target, customer);
      case "delete":
        return dispatch({ type: "OPEN_DIALOG", dialog: { kind: "delete", customerId: customer.id } });
    }
  };

  const actions: DialogActions = {
    saveContact: async (record) => {
      await saveContact(target, record);
    },
    saveFollowUp: async (customer: CustomerRecord, followUp: CustomerFollowUp | null) => {
      await saveWorkflow(target, withFollowUp(customer, followUp, new Date()), NOTICES.updated);
    },
    remove: (customer) => removeCustomer(target, customer.id),
    openExisting: (id) => {
      dispatch({ type: "CLOSE_DIALOG" });
      openCustomer(id);
    },
    saveStatus: async (record) => {
      await saveWorkflow(target, record, NOTICES.statusSaved);
    },
    saveCommunication: async (customer, entry) => {
      await saveWorkflow(target, withCommunication(customer, entry, new Date()), NOTICES.communicationSaved);
      dispatch({ type: "SET_TAB", tab: "communications" });
    },
    recognize: recognizeCustomer,
    applyIntake: async (customer, result, text) => {
      await saveIntake(target, mergeRecognition(result, customer, new Date(), text));
    },
  };

  const menuCustomer = state.menu ? customerById(state.menu.customerId) : undefined;

  const listView = (
      <CustomerListView
        customers={state.customers}
        rows={rows}
        loading={state.loading}
        filter={state.filter}
        moreFilters={state.moreFilters}
        minimumAmount={state.minimumAmount}
        sort={state.sort}
        exportControl={
          <ExportMenu
            open={state.exportMenu}
            exporting={state.exporting}
            shownCount={rows.length}
            totalCount={state.customers.length}
            onToggle={toggleExportMenu}
            onExport={(which) => void exportCustomers(target, which === "all" ? state.customers : rows)}
          />
        }
        onFilter={(filter) => dispatch({ type: "SET_FILTER", filter })}
        onToggleMore={() => dispatch({ type: "TOGGLE_MORE_FILTERS" })}
        onMinimum={(amount) => dispatch({ type: "SET_MINIMUM", amount })}
        onSort={(key) => dispatch({ type: "SORT_BY", key })}
        onOpen={openCustomer}
        onFollowUp={openFollowUp}
        onMenu={openMenu}
        onIntake={() => dispatch({ type: "OPEN_DIALOG", dialog: { kind: "intake", mode: "new" } })}
        onCreate={() => dispatch({ type: "OPEN_DIALOG", dialog: { kind: "contact", mode: "new" } })}
      />
  );

  const mainView =
    state.view === "quotes" ? (
      <QuotesLedger
        customers={state.customers}
        loading={state.loading}
        onBack={() => dispatch({ type: "SHOW_VIEW", view: "customers" })}
        onOpen={openCustomer}
      />
    ) : selected ? (
      <CustomerDetail
        customer={selected}
        tab={state.tab}
        linkedOrders={state.linkedOrders}
        onBack={() => dispatch({ type: "BACK_TO_LIST" })}
        onTab={(tab) => dispatch({ type: "SET_TAB", tab })}
        onDialog={(dialog) => dispatch({ type: "OPEN_DIALOG", dialog })}
      />
    ) : (
      listView
    );

  return (
    <div className="customer-workspace" ref={page}>
      {mainView}
      {state.menu && menuCustomer && (
        <CustomerContextMenu
          customer={menuCustomer}
          x={state.menu.x}
          y={state.menu.y}
          onCommand={(command) => runMenuCommand(menuCustomer, command)}
          onClose={closeMenu}
        />
      )}
      <WorkspaceDialogs
        dialog={state.dialog}
        customers={state.customers}
        selected={selected}
        actions={actions}
        onClose={() => dispatch({ type: "CLOSE_DIALOG" })}
        returnFocus={returnFocus}
      />
      {state.notice && (
        <p key={state.notice.id} className="workspace-notice" role="status">
          {state.notice.text}
        </p>
      )}
    </div>
  );
}
