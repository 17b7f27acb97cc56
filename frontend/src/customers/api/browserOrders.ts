// Browser-mode order store, most recently saved first. The customer binding changes only
// through bind and unbind; a save always keeps the stored binding.
import { nowIso, randomId } from "../../foundation/bridge/clock";
import { ORDERS_KEY } from "../../foundation/storage/keys";
import { readStoredList, writeStoredJsonUnguarded } from "../../foundation/storage/storage";
import type { CustomerRecord, OrderRecord } from "./types";

export const CUSTOMER_TO_BIND_NOT_FOUND = "未找到要绑定的客户";
export const ORDER_NOT_FOUND = "未找到订单";

function storedOrders(): OrderRecord[] {
  return readStoredList<OrderRecord>(ORDERS_KEY);
}

export function listStoredOrders(): OrderRecord[] {
  return storedOrders().sort((a, b) => String(b.updatedAt).localeCompare(String(a.updatedAt)));
}

export function listStoredOrdersByCustomer(customerId: string): OrderRecord[] {
  return storedOrders().filter((order) => order.customerId === customerId);
}

export function saveStoredOrder(order: OrderRecord): OrderRecord {
  const orders = storedOrders();
  const id = order.id || randomId();
  const previous = orders.find((entry) => entry.id === id);
  const now = nowIso();
  const saved: OrderRecord = {
    ...order,
    id,
    customerId: previous?.customerId ?? "",
    customerName: previous?.customerName ?? "",
    customerSnapshot: previous?.customerSnapshot ?? "",
    createdAt: previous?.createdAt ?? now,
    updatedAt: now,
  };
  writeStoredJsonUnguarded(ORDERS_KEY, [saved, ...orders.filter((entry) => entry.id !== id)]);
  return saved;
}

function updateStoredOrder(orderId: string, change: (order: OrderRecord) => OrderRecord) {
  const orders = storedOrders();
  const index = orders.findIndex((entry) => entry.id === orderId);
  if (index < 0) {
    throw new Error(ORDER_NOT_FOUND);
  }
  const updated = change(orders[index]);
  orders[index] = updated;
  writeStoredJsonUnguarded(ORDERS_KEY, orders);
  return updated;
}

export function bindStoredOrder(
  orderId: string,
  customerId: string,
  customers: CustomerRecord[],
): OrderRecord {
  const customer = customers.find((entry) => entry.id === customerId);
  if (!customer) {
    throw new Error(CUSTOMER_TO_BIND_NOT_FOUND);
  }
  return updateStoredOrder(orderId, (order) => ({
    ...order,
    customerId,
    customerName: customer.company,
    customerSnapshot: JSON.stringify(customer),
    updatedAt: nowIso(),
  }));
}

export function unbindStoredOrder(orderId: string): OrderRecord {
  return updateStoredOrder(orderId, (order) => ({
    ...order,
    customerId: "",
    customerName: "",
    customerSnapshot: "",
    updatedAt: nowIso(),
  }));
}
