import type { ReactNode } from "react";

import { TabList, tabElementId, tabPanelId, type TabChoice } from "../../foundation/tabs/TabList";
import type { DetailTab } from "../workspace/workspaceState";

export const DETAIL_TABS: ReadonlyArray<TabChoice<DetailTab>> = [
  ["overview", "客户总览"],
  ["communications", "沟通记录"],
  ["follow-up", "跟进计划"],
  ["quotes", "询盘与报价"],
  ["orders", "订单记录"],
  ["contacts", "联系人"],
  ["ai-history", "AI分析历史"],
];

const ID_PREFIX = "customer";

export function DetailTabs(props: {
  tab: DetailTab;
  onSelect: (tab: DetailTab) => void;
  children: ReactNode;
}) {
  return (
    <>
      <TabList
        tabs={DETAIL_TABS}
        tab={props.tab}
        onSelect={props.onSelect}
        label="客户详情栏目"
        idPrefix={ID_PREFIX}
        className="detail-tabs"
      />
      <div
        id={tabPanelId(ID_PREFIX, props.tab)}
        className="detail-panel"
        role="tabpanel"
        aria-labelledby={tabElementId(ID_PREFIX, props.tab)}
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
