import { ArrowDown, ArrowUp, ArrowUpDown, Pin } from "lucide-react";
import {
  memo,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent,
  type RefObject,
} from "react";

import type { CustomerRecord } from "../api/types";
import { amountText, percentText, UNKNOWN_FIGURE } from "../model/amountText";
import type { CustomerSort } from "../list/customerRows";
import { customerDisplayName } from "../model/displayName";
import { isPinned } from "../list/pinnedFirst";
import { rowWindow } from "../list/rowWindow";
import type { CustomerSortKey } from "../list/sortCustomers";
import { CUSTOMER_COLUMNS } from "./customerColumns";
import { CustomerLink } from "./CustomerLink";
import { FollowUpCell } from "./FollowUpCell";

export interface CustomerTableProps {
  rows: readonly CustomerRecord[];
  loading: boolean;
  sort: CustomerSort;
  onSort: (key: CustomerSortKey) => void;
  onOpen: (id: string) => void;
  onFollowUp: (id: string, trigger: HTMLElement) => void;
  onMenu: (id: string, event: MouseEvent) => void;
}

function SortMark({ active, direction }: { active: boolean; direction: string }) {
  if (!active) return <ArrowUpDown size={11} aria-hidden="true" className="sort-mark" />;
  const Arrow = direction === "asc" ? ArrowUp : ArrowDown;
  return <Arrow size={11} aria-hidden="true" className="sort-mark is-active" />;
}

function Header({ sort, onSort }: Pick<CustomerTableProps, "sort" | "onSort">) {
  return (
    <thead>
      <tr>
        {CUSTOMER_COLUMNS.map((column) => {
          if (column.kind === "follow-up") return <th key={column.label}>{column.label}</th>;
          const active = sort.key === column.key;
          const ariaSort = active ? (sort.direction === "asc" ? "ascending" : "descending") : undefined;
          return (
            <th key={column.key} aria-sort={ariaSort}>
              <button
                type="button"
                className="sort-button"
                aria-label={`按${column.label}排序`}
                onClick={() => onSort(column.key)}
              >
                {column.label}
                <SortMark active={active} direction={sort.direction} />
              </button>
            </th>
          );
        })}
      </tr>
    </thead>
  );
}

interface RowProps {
  customer: CustomerRecord;
  // Position among all rows shown, drawn or not.
  index: number;
  onOpen: (id: string) => void;
  onFollowUp: (id: string, trigger: HTMLElement) => void;
  onMenu: (id: string, event: MouseEvent) => void;
}

const CustomerRow = memo(function CustomerRow({ customer, index, onOpen, onFollowUp, onMenu }: RowProps) {
  const name = customerDisplayName(customer);
  const probability = customer.dealProbability ?? 0;
  return (
    <tr className="customer-row" aria-rowindex={index + 2} onContextMenu={(event) => onMenu(customer.id, event)}>
      <td className="customer-name-cell">
        <CustomerLink id={customer.id} name={name} onOpen={onOpen} />
        {isPinned(customer) && (
          <Pin size={12} role="img" aria-label={`已置顶 ${name}`} className="pin-mark" />
        )}
      </td>
      <td>
        <span className="stage-chip">{customer.stage}</span>
      </td>
      <td>
        <FollowUpCell customer={customer} name={name} onOpen={(trigger) => onFollowUp(customer.id, trigger)} />
      </td>
      <td>
        <span className="probability">
          <span className="probability-bar" aria-hidden="true">
            <span style={{ width: `${Math.min(100, Math.max(0, probability))}%` }} />
          </span>
          {percentText(customer.dealProbability)}
        </span>
      </td>
      <td className="figure">{amountText(customer.estimatedPurchaseAmount, customer.currency)}</td>
      <td>
        <span className={customer.followUpPriority === "已逾期" ? "priority is-danger" : "priority"}>
          {customer.followUpPriority}
        </span>
      </td>
      <td>{customer.expectedCloseWindow || UNKNOWN_FIGURE}</td>
      <td className="figure">{`${customer.orderCount}次`}</td>
      <td className="figure">{amountText(customer.cumulativeRevenue, customer.currency)}</td>
      <td className="figure">{percentText(customer.repurchaseProbability)}</td>
      <td>{customer.lastContactLabel}</td>
    </tr>
  );
});

// Longer lists draw only the rows in view; shorter ones are drawn whole.
export const WINDOWED_FROM = 80;
const ROW_HEIGHT = 52;
const OVERSCAN = 12;

interface Viewport {
  top: number;
  height: number;
}

// The scroll position and height of the list's scroll box, kept as the user scrolls.
function useViewport(box: RefObject<HTMLDivElement | null>): Viewport {
  const [viewport, setViewport] = useState<Viewport>({ top: 0, height: 800 });
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return undefined;
    const read = () => setViewport({ top: element.scrollTop, height: element.clientHeight });
    read();
    element.addEventListener("scroll", read, { passive: true });
    const observer = new ResizeObserver(read);
    observer.observe(element);
    return () => {
      element.removeEventListener("scroll", read);
      observer.disconnect();
    };
  }, [box]);
  return viewport;
}

function Spacer({ height }: { height: number }) {
  if (height <= 0) return null;
  return (
    <tr aria-hidden="true" className="row-spacer">
      <td colSpan={CUSTOMER_COLUMNS.length} style={{ height }} />
    </tr>
  );
}

export function CustomerTable(props: CustomerTableProps) {
  const box = useRef<HTMLDivElement>(null);
  const viewport = useViewport(box);
  const windowed = props.rows.length >= WINDOWED_FROM;
  const range = windowed
    ? rowWindow(viewport.top, viewport.height, ROW_HEIGHT, props.rows.length, OVERSCAN)
    : { start: 0, end: props.rows.length, before: 0, after: 0 };
  const empty = props.loading ? "正在读取本地客户数据" : "没有匹配的客户";
  return (
    <div className="customer-table-scroll" ref={box}>
      <table
        className={windowed ? "customer-table is-windowed" : "customer-table"}
        aria-label="客户机会列表"
        aria-rowcount={props.rows.length + 1}
      >
        <Header sort={props.sort} onSort={props.onSort} />
        <tbody>
          {props.rows.length === 0 || props.loading ? (
            <tr>
              <td className="table-empty" colSpan={CUSTOMER_COLUMNS.length}>
                {empty}
              </td>
            </tr>
          ) : (
            <>
              <Spacer height={range.before} />
              {props.rows.slice(range.start, range.end).map((customer, offset) => (
                <CustomerRow
                  key={customer.id}
                  index={range.start + offset}
                  customer={customer}
                  onOpen={props.onOpen}
                  onFollowUp={props.onFollowUp}
                  onMenu={props.onMenu}
                />
              ))}
              <Spacer height={range.after} />
            </>
          )}
        </tbody>
      </table>
    </div>
  );
}
