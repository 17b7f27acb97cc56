import { Link2, Pencil, Unlink } from "lucide-react";

import type { OrderRecord } from "../../customers";
import { orderAmountText, orderDateText } from "./orderList";

export type OrderAction = "edit" | "bind" | "unbind";

export interface OrdersTableProps {
  orders: readonly OrderRecord[];
  onAction: (action: OrderAction, order: OrderRecord) => void;
}

function OrderRow({ order, onAction }: { order: OrderRecord; onAction: OrdersTableProps["onAction"] }) {
  const bound = order.customerId !== "";
  return (
    <tr>
      <td>{order.orderNumber || "未编号"}</td>
      <td>{bound ? order.customerName : <span className="orders-muted">未绑定</span>}</td>
      <td>{orderAmountText(order)}</td>
      <td>{order.status}</td>
      <td>{orderDateText(order.updatedAt)}</td>
      <td>
        <div className="orders-actions">
        <button type="button" className="button-ghost" onClick={() => onAction("edit", order)}>
          <Pencil size={13} aria-hidden="true" /> 编辑订单
        </button>
        <button type="button" className="button-ghost" onClick={() => onAction("bind", order)}>
          <Link2 size={13} aria-hidden="true" /> {bound ? "更换客户" : "绑定客户"}
        </button>
        {bound && (
          <button type="button" className="button-ghost" onClick={() => onAction("unbind", order)}>
            <Unlink size={13} aria-hidden="true" /> 解除绑定
          </button>
        )}
        </div>
      </td>
    </tr>
  );
}

export function OrdersTable(props: OrdersTableProps) {
  return (
    <table className="orders-table" aria-label="订单管理列表">
      <thead>
        <tr>
          <th scope="col">订单编号</th>
          <th scope="col">客户</th>
          <th scope="col">金额</th>
          <th scope="col">状态</th>
          <th scope="col">更新时间</th>
          <th scope="col">操作</th>
        </tr>
      </thead>
      <tbody>
        {props.orders.map((order) => (
          <OrderRow key={order.id} order={order} onAction={props.onAction} />
        ))}
        {props.orders.length === 0 && (
          <tr>
            <td colSpan={6} className="orders-empty">
              暂无订单记录
            </td>
          </tr>
        )}
      </tbody>
    </table>
  );
}
