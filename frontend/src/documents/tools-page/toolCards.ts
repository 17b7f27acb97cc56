// The six tool cards of the document tools page, in the order they are shown. The texts are
// the page's own: shorter names and longer descriptions than the tool definitions carry.
import type { DocumentToolId } from "../model/tools";

export interface ToolCard {
  toolId: DocumentToolId;
  name: string;
  code: string;
  description: string;
}

export const TOOL_CARDS: readonly ToolCard[] = Object.freeze([
  {
    toolId: "quotation",
    name: "报价单 Quotation",
    code: "QT",
    description: "初期报价，列明产品、数量、价格、币种与贸易条款。",
  },
  {
    toolId: "proforma-invoice",
    name: "形式发票 PI",
    code: "PI",
    description: "客户确认订单、付款、进口许可或信用证申请使用。",
  },
  {
    toolId: "sales-contract",
    name: "销售合同 Sales Contract",
    code: "SC",
    description: "大额订单、信用证、报关与退税资料正式留档。",
  },
  {
    toolId: "commercial-invoice",
    name: "商业发票 CI",
    code: "CI",
    description: "正式出口、收款、随货及进口清关使用。",
  },
  {
    toolId: "packing-list",
    name: "装箱单 PL",
    code: "PL",
    description: "记录件数、毛净重、体积、包装方式和唛头。",
  },
  {
    toolId: "margin-guard",
    name: "防亏报价助手",
    code: "SAFE",
    description: "汇总成本、平台费用、汇损与目标利润，避免亏损报价。",
  },
]);

export const OPEN_TOOL_FAILED = "新建单据窗口打开失败，请重试";

export function openedToast(card: ToolCard): string {
  return `${card.name} 已在独立窗口打开`;
}

// Asks the host for the tool's window and tells the user how it went.
export async function openToolWindow(
  card: ToolCard,
  open: (toolId: string) => Promise<void>,
  showToast: (message: string) => void,
): Promise<void> {
  try {
    await open(card.toolId);
  } catch {
    showToast(OPEN_TOOL_FAILED);
    return;
  }
  showToast(openedToast(card));
}
