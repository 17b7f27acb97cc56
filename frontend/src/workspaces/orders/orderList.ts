// The orders table: what a new order starts as, which rows a search keeps, how figures read,
// and how a returned order takes its place in the list.
import type { OrderRecord } from "../../customers";

export const ORDER_STATUSES = ["待确认", "已确认", "生产中", "待发货", "已完成", "已取消"] as const;
export const ORDER_CURRENCIES = ["USD", "EUR", "CNY", "GBP"] as const;

export function newOrder(): OrderRecord {
  return {
    id: "",
    orderNumber: "",
    status: ORDER_STATUSES[0],
    amount: 0,
    currency: ORDER_CURRENCIES[0],
    customerId: "",
    customerName: "",
    customerSnapshot: "",
    payload: "{}",
    createdAt: "",
    updatedAt: "",
  };
}

// Rows whose number, customer or status contains the query, in list order.
export function filterOrders(orders: readonly OrderRecord[], query: string): OrderRecord[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === "") return [...orders];
  return orders.filter((order) =>
    [order.orderNumber, order.customerName, order.status].some((text) =>
      (text ?? "").toLowerCase().includes(wanted),
    ),
  );
}

const amountFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2 });

// "USD 12,345.6"
export function orderAmountText(order: Pick<OrderRecord, "amount" | "currency">): string {
  const amount = Number.isFinite(order.amount) ? order.amount : 0;
  return `${order.currency} ${amountFormat.format(amount)}`;
}

// "2026/7/28" in the local time zone, or "-" when there is no usable time.
export function orderDateText(iso: string): string {
  if (!iso) return "-";
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return "-";
  return `${date.getFullYear()}/${date.getMonth() + 1}/${date.getDate()}`;
}

// An empty or unreadable entry is 0; negatives are not amounts.
export function parseOrderAmount(text: string): number {
  const value = Number(text);
  return text.trim() !== "" && Number.isFinite(value) && value > 0 ? value : 0;
}

// The returned order replaces the row with its id, or comes first.
export function withOrder(orders: readonly OrderRecord[], order: OrderRecord): OrderRecord[] {
  const at = orders.findIndex((entry) => entry.id === order.id);
  if (at < 0) return [order, ...orders];
  return orders.map((entry, i) => (i === at ? order : entry));
}

export function bindNotice(wasBound: boolean): string {
  return wasBound ? "订单客户已更换" : "订单已绑定客户";
}
