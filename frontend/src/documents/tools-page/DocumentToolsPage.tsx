import { useState, type ReactNode } from "react";

import { TabList, tabElementId, tabPanelId, type TabChoice } from "../../foundation/tabs/TabList";
import { HistoryPanel } from "./HistoryPanel";
import { ToolGrid } from "./ToolGrid";
import "./toolsPage.css";

type ToolsPageTab = "tools" | "orders";

const TABS: readonly TabChoice<ToolsPageTab>[] = [
  ["tools", "单据工具"],
  ["orders", "订单管理"],
];

const ID_PREFIX = "documents";

export interface DocumentToolsPageProps {
  // The navigation title of the module that shows the page.
  moduleTitle: string;
  openDocumentTool: (toolId: string) => Promise<void>;
  showToast: (message: string) => void;
  // The "订单管理" tab's content, supplied by the shell.
  ordersPanel: ReactNode;
}

// The main window's document tools: a card per tool, and beside them the saved documents.
export function DocumentToolsPage(props: DocumentToolsPageProps) {
  const [tab, setTab] = useState<ToolsPageTab>("tools");
  return (
    <div className="documents-page">
      <header className="tools-header">
        <div className="tools-heading">
          <p className="panel-kicker">ORDER DOCUMENTS</p>
          <h1>订单单据</h1>
          <p>从初期报价到正式出口清关，统一管理外贸订单文档。</p>
        </div>
        <div className="tools-figure">
          <strong>6</strong>
          <span>单据工具</span>
        </div>
        <span className="tools-badge">业务工具</span>
      </header>
      <TabList
        tabs={TABS}
        tab={tab}
        onSelect={setTab}
        label="订单页面"
        idPrefix={ID_PREFIX}
        className="tools-tabs"
      />
      <div
        id={tabPanelId(ID_PREFIX, tab)}
        className={`tools-panel tools-panel-${tab}`}
        role="tabpanel"
        aria-labelledby={tabElementId(ID_PREFIX, tab)}
      >
        {tab === "tools" ? (
          <>
            <ToolGrid
              moduleTitle={props.moduleTitle}
              openDocumentTool={props.openDocumentTool}
              showToast={props.showToast}
            />
            <HistoryPanel />
          </>
        ) : (
          props.ordersPanel
        )}
      </div>
    </div>
  );
}
