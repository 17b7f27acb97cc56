import type { ReactNode } from "react";

import { DocumentToolsPage } from "../documents";
import { CustomerWorkspace } from "../customers";
import { CalculatorsPage } from "../workspaces/calculators";
import { HomePage } from "../workspaces/home";
import { MemosPage } from "../workspaces/memos";
import { OrdersWorkspace } from "../workspaces/orders";
import { ProductsWorkspace } from "../workspaces/products";
import { ComingSoon } from "../foundation/shell/ComingSoon";
import type { Screen } from "./appState";
import { DESTINATIONS } from "../foundation/shell/destinations";
import type { CustomerView } from "./quickActions";

// What the pages of the main window receive from the root.
export interface PageContext {
  goHome: () => void;
  showToast: (message: string) => void;
  openDocumentTool: (toolId: string) => Promise<void>;
  onQuickAction: (id: string) => void;
  customerView: CustomerView;
  customerCreate: boolean;
  // Counts the navigation's requests for the customer book.
  customerVisit: number;
}

function titleOf(screen: Screen): string {
  if (screen.kind === "home") return "主页";
  if (screen.kind === "settings") return "设置";
  const destination = DESTINATIONS.find((d) => d.id === screen.moduleId);
  return destination?.label ?? "订单单据";
}

// The page for a home or module screen; pages not built yet show a placeholder.
export function renderPage(screen: Screen, context: PageContext): ReactNode {
  if (screen.kind === "home") return <HomePage onQuickAction={context.onQuickAction} />;
  if (screen.kind === "module" && screen.moduleId === "calculators") return <CalculatorsPage />;
  if (screen.kind === "module" && screen.moduleId === "memo") return <MemosPage />;
  if (screen.kind === "module" && screen.moduleId === "customers") {
    return (
      <CustomerWorkspace
        initialView={context.customerView}
        create={context.customerCreate}
        visit={context.customerVisit}
      />
    );
  }
  if (screen.kind === "module" && screen.moduleId === "products") {
    return <ProductsWorkspace />;
  }
  if (screen.kind === "module" && screen.moduleId === "orders") {
    return (
      <DocumentToolsPage
        moduleTitle={titleOf(screen)}
        openDocumentTool={context.openDocumentTool}
        showToast={context.showToast}
        ordersPanel={<OrdersWorkspace />}
      />
    );
  }
  return <ComingSoon key={titleOf(screen)} title={titleOf(screen)} />;
}
