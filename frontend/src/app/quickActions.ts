// Quick actions from the home dashboard: three open the customer workspace in a given state,
// every other id is a document tool opened in its own window.

export type CustomerView = "customers" | "quotes";

export type QuickRoute =
  | { kind: "customers"; view: CustomerView; create: boolean }
  | { kind: "documentTool"; toolId: string };

export function routeQuickAction(id: string): QuickRoute {
  switch (id) {
    case "customers":
      return { kind: "customers", view: "customers", create: false };
    case "quote":
      return { kind: "customers", view: "quotes", create: false };
    case "customer":
      return { kind: "customers", view: "customers", create: true };
    default:
      return { kind: "documentTool", toolId: id };
  }
}

export const OPEN_DOCUMENT_TOOL_FAILED = "新建单据窗口打开失败，请重试";
