// The order book's operations. Orders belong to the customer book: a bound order names its
// customer, and a customer's page lists the orders bound to it.
import { callHost, type BrowserAnswers } from "../../foundation/bridge";
import {
  bindStoredOrder,
  listStoredOrders,
  listStoredOrdersByCustomer,
  saveStoredOrder,
  unbindStoredOrder,
} from "./browserOrders";
import { listCustomers } from "./customerCalls";
import type { OrderRecord } from "./types";

export const orderBrowserAnswers: BrowserAnswers = {
  ListOrders: listStoredOrders,
  ListOrdersByCustomer: (customerId: string) => listStoredOrdersByCustomer(customerId),
  SaveOrder: (order: OrderRecord) => saveStoredOrder(order),
  BindOrderCustomer: async (orderId: string, customerId: string) =>
    bindStoredOrder(orderId, customerId, await listCustomers()),
  UnbindOrderCustomer: (orderId: string) => unbindStoredOrder(orderId),
};

export function listOrders(): Promise<OrderRecord[]> {
  return callHost("ListOrders");
}

export function listOrdersByCustomer(customerId: string): Promise<OrderRecord[]> {
  return callHost("ListOrdersByCustomer", [customerId]);
}

export function saveOrder(order: OrderRecord): Promise<OrderRecord> {
  return callHost("SaveOrder", [order]);
}

export function bindOrderCustomer(orderId: string, customerId: string): Promise<OrderRecord> {
  return callHost("BindOrderCustomer", [orderId, customerId]);
}

export function unbindOrderCustomer(orderId: string): Promise<OrderRecord> {
  return callHost("UnbindOrderCustomer", [orderId]);
}
