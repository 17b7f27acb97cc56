import type { DocumentSection, DocumentToolId } from "../../model/tools";

export function sectionTitle(section: DocumentSection, toolId: DocumentToolId): string {
  switch (section) {
    case "basic":
      return "基本信息";
    case "parties":
      return "交易双方";
    case "items":
      return toolId === "packing-list" ? "装箱明细" : "产品明细";
    case "trade":
      return "贸易与交付";
    case "terms":
      return "条款与签章";
    case "costs":
      return "成本明细";
  }
}
