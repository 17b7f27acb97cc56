import { useRef, type KeyboardEvent, type ReactNode } from "react";

import type { DetailTab } from "../workspaceState";

export const DETAIL_TABS: ReadonlyArray<[DetailTab, string]> = [
  ["overview", "客户总览"],
  ["communications", "沟通记录"],
  ["follow-up", "跟进计划"],
  ["quotes", "询盘与报价"],
  ["orders", "订单记录"],
  ["contacts", "联系人"],
  ["ai-history", "AI分析历史"],
];

const tabId = (tab: DetailTab) => `customer-tab-${tab}`;
const panelId = (tab: DetailTab) => `customer-panel-${tab}`;

// Arrow keys, Home and End move between the tabs and select them at once.
export function DetailTabs(props: {
  tab: DetailTab;
  onSelect: (tab: DetailTab) => void;
  children: ReactNode;
}) {
  const list = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const at = DETAIL_TABS.findIndex(([tab]) => tab === props.tab);
    const moves: Record<string, number> = {
      ArrowRight: at + 1,
      ArrowLeft: at - 1,
      Home: 0,
      End: DETAIL_TABS.length - 1,
    };
    const target = moves[event.key];
    if (target === undefined) return;
    event.preventDefault();
    const [next] = DETAIL_TABS[(target + DETAIL_TABS.length) % DETAIL_TABS.length]!;
    props.onSelect(next);
    list.current?.querySelector<HTMLElement>(`#${tabId(next)}`)?.focus();
  };
  return (
    <>
      <div ref={list} className="detail-tabs" role="tablist" aria-label="客户详情栏目" onKeyDown={onKeyDown}>
        {DETAIL_TABS.map(([tab, label]) => (
          <button
            key={tab}
            id={tabId(tab)}
            type="button"
            role="tab"
            aria-selected={props.tab === tab}
            aria-controls={panelId(tab)}
            tabIndex={props.tab === tab ? 0 : -1}
            onClick={() => props.onSelect(tab)}
          >
            {label}
          </button>
        ))}
      </div>
      <div
        id={panelId(props.tab)}
        className="detail-panel"
        role="tabpanel"
        aria-labelledby={tabId(props.tab)}
        tabIndex={0}
      >
        {props.children}
      </div>
    </>
  );
}

export function tabLabel(tab: DetailTab): string {
  return DETAIL_TABS.find(([id]) => id === tab)?.[1] ?? "";
}
