import type { ReactNode } from "react";

import { CustomerWorkspace } from "../../customers/components/CustomerWorkspace";
import { DocumentToolsPage } from "../../documents/tools-page";
import { ComingSoon } from "./ComingSoon";
import type { Screen } from "./appState";
import { DESTINATIONS } from "./navigation";
import type { CustomerView } from "./quickActions";

// What the pages of the main window receive from the root.
export interface PageContext {
  goHome: () => void;
  showToast: (message: string) => void;
  openDocumentTool: (toolId: string) => Promise<void>;
  onQuickAction: (id: string) => void;
  customerView: CustomerView;
  customerCreate: boolean;
}

function titleOf(screen: Screen): string {
  if (screen.kind === "home") return "主页";
  if (screen.kind === "settings") return "设置";
  const destination = DESTINATIONS.find((d) => d.id === screen.moduleId);
  return destination?.label ?? "订单单据";
}

// The page for a home or module screen; pages not built yet show a placeholder.
export function renderPage(screen: Screen, context: PageContext): ReactNode {
  if (screen.kind === "module" && screen.moduleId === "customers") {
    return <CustomerWorkspace initialView={context.customerView} create={context.customerCreate} />;
  }
  if (screen.kind === "module" && screen.moduleId === "orders") {
    return (
      <DocumentToolsPage
        moduleTitle={titleOf(screen)}
        openDocumentTool={context.openDocumentTool}
        showToast={context.showToast}
      />
    );
  }
  return <ComingSoon key={titleOf(screen)} title={titleOf(screen)} />;
}
