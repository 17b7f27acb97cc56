import { Bot, Plus } from "lucide-react";
import type { MouseEvent, ReactNode } from "react";

import type { CustomerRecord } from "../api/types";
import type { CustomerSort } from "../list/customerRows";
import type { CustomerFilter } from "../list/filterCustomers";
import type { CustomerSortKey } from "../list/sortCustomers";
import { CustomerTable } from "./CustomerTable";
import { CustomerToolbar } from "./CustomerToolbar";
import { SummaryStrip } from "./SummaryStrip";
import { TodayActions } from "./TodayActions";

export interface CustomerListViewProps {
  customers: readonly CustomerRecord[];
  rows: readonly CustomerRecord[];
  loading: boolean;
  filter: CustomerFilter;
  moreFilters: boolean;
  minimumAmount: number;
  sort: CustomerSort;
  exportControl: ReactNode;
  onFilter: (filter: Partial<CustomerFilter>) => void;
  onToggleMore: () => void;
  onMinimum: (amount: number) => void;
  onSort: (key: CustomerSortKey) => void;
  onOpen: (id: string) => void;
  onFollowUp: (id: string, trigger: HTMLElement) => void;
  onMenu: (id: string, event: MouseEvent) => void;
  onIntake: () => void;
  onCreate: () => void;
}

export function CustomerListView(props: CustomerListViewProps) {
  return (
    <div className="customer-list-view">
      <header className="workspace-header">
        <div>
          <p className="panel-kicker">CUSTOMER INTELLIGENCE</p>
          <h1 tabIndex={-1}>客户记录</h1>
        </div>
        <div className="workspace-actions">
          {props.exportControl}
          <button type="button" className="button-primary" onClick={props.onIntake}>
            <Bot size={14} aria-hidden="true" /> AI 智能录入
          </button>
          <button type="button" className="button-secondary" onClick={props.onCreate}>
            <Plus size={14} aria-hidden="true" /> 手动新建
          </button>
        </div>
      </header>
      <SummaryStrip customers={props.customers} />
      <CustomerToolbar
        filter={props.filter}
        moreFilters={props.moreFilters}
        minimumAmount={props.minimumAmount}
        onFilter={props.onFilter}
        onToggleMore={props.onToggleMore}
        onMinimum={props.onMinimum}
      />
      <div className="customer-list-body">
        <CustomerTable
          rows={props.rows}
          loading={props.loading}
          sort={props.sort}
          onSort={props.onSort}
          onOpen={props.onOpen}
          onFollowUp={props.onFollowUp}
          onMenu={props.onMenu}
        />
        <TodayActions customers={props.customers} onOpen={props.onOpen} />
      </div>
    </div>
  );
}
