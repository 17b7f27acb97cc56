import { Search, SlidersHorizontal } from "lucide-react";

import type { CustomerFilter, FollowUpFilter } from "../list/filterCustomers";
import { CUSTOMER_STAGES } from "../model/vocabularies";

const FOLLOW_UP_CHOICES: ReadonlyArray<[FollowUpFilter, string]> = [
  ["all", "全部跟进"],
  ["today", "今日处理"],
  ["overdue", "已逾期"],
  ["pending-ai", "待AI分析"],
];

export interface CustomerToolbarProps {
  filter: CustomerFilter;
  moreFilters: boolean;
  minimumAmount: number;
  onFilter: (filter: Partial<CustomerFilter>) => void;
  onToggleMore: () => void;
  onMinimum: (amount: number) => void;
}

export function CustomerToolbar(props: CustomerToolbarProps) {
  const { filter } = props;
  return (
    <div className="customer-toolbar">
      <label className="search-field">
        <Search size={14} aria-hidden="true" />
        <input
          type="search"
          aria-label="搜索客户"
          placeholder="搜索客户、联系人或账号"
          value={filter.search}
          onChange={(event) => props.onFilter({ search: event.target.value })}
        />
      </label>
      <select
        aria-label="客户阶段"
        value={filter.stage}
        onChange={(event) => props.onFilter({ stage: event.target.value })}
      >
        <option value="all">全部阶段</option>
        {CUSTOMER_STAGES.map((stage) => (
          <option key={stage} value={stage}>
            {stage}
          </option>
        ))}
      </select>
      <select
        aria-label="跟进状态"
        value={filter.followUp}
        onChange={(event) => props.onFilter({ followUp: event.target.value as FollowUpFilter })}
      >
        {FOLLOW_UP_CHOICES.map(([value, label]) => (
          <option key={value} value={value}>
            {label}
          </option>
        ))}
      </select>
      <button
        type="button"
        className={props.moreFilters ? "button-secondary is-active" : "button-secondary"}
        aria-expanded={props.moreFilters}
        onClick={props.onToggleMore}
      >
        <SlidersHorizontal size={13} aria-hidden="true" /> 更多筛选
      </button>
      {props.moreFilters && (
        <label className="minimum-field">
          <span>最低采购额</span>
          <input
            type="number"
            min={0}
            value={props.minimumAmount}
            onChange={(event) => props.onMinimum(event.target.valueAsNumber)}
          />
        </label>
      )}
    </div>
  );
}
