import { Plus, Search } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";

import { listOrders } from "../../customers";
import { failureText } from "../../foundation/bridge/errorText";
import { latestLoad } from "../../foundation/bridge/latestLoad";
import type { OrderRecord } from "../../customers";
import { BindDialog } from "./BindDialog";
import { OrderDialog } from "./OrderDialog";
import { filterOrders, newOrder, withOrder } from "./orderList";
import { OrdersTable, type OrderAction } from "./OrdersTable";
import { UnbindDialog } from "./UnbindDialog";
import "./orders.css";

type OpenDialog = { kind: OrderAction; order: OrderRecord } | null;

// The tenant's orders: search, create and edit, and bind each to a customer.
export function OrdersWorkspace() {
  const [orders, setOrders] = useState<OrderRecord[]>([]);
  const [query, setQuery] = useState("");
  const [notice, setNotice] = useState("");
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const searchField = useRef<HTMLInputElement>(null);

  const [loads] = useState(() =>
    latestLoad((accept) =>
      listOrders().then(
        (list) => accept() && setOrders(list),
        (error) => accept() && setNotice(failureText(error, "订单加载失败")),
      ),
    ),
  );
  useEffect(() => {
    loads.load();
    return loads.stop;
  }, [loads]);

  const close = useCallback(() => setDialog(null), []);
  const returnFocus = useCallback(() => searchField.current, []);
  const finish = (order: OrderRecord, message: string) => {
    setOrders((list) => withOrder(list, order));
    loads.changed();
    setDialog(null);
    setNotice(message);
  };
  const shared = { onClose: close, returnFocus };

  return (
    <section className="orders-workspace" aria-label="订单管理">
      <div className="orders-content" inert={dialog !== null}>
        <div className="orders-toolbar">
          <label className="orders-search">
            <Search size={14} aria-hidden="true" />
            <input
              ref={searchField}
              type="search"
              aria-label="搜索订单"
              placeholder="搜索订单号、客户或状态"
              value={query}
              onChange={(event) => setQuery(event.target.value)}
            />
          </label>
          <button
            type="button"
            className="button-primary"
            onClick={() => setDialog({ kind: "edit", order: newOrder() })}
          >
            <Plus size={14} aria-hidden="true" /> 新建订单
          </button>
        </div>
        <OrdersTable
          orders={filterOrders(orders, query)}
          onAction={(kind, order) => setDialog({ kind, order })}
        />
        <p className="orders-notice" role="status">
          {notice}
        </p>
      </div>
      {dialog?.kind === "edit" && (
        <OrderDialog
          {...shared}
          order={dialog.order}
          onSaved={(order) => finish(order, "订单已保存")}
        />
      )}
      {dialog?.kind === "bind" && <BindDialog {...shared} order={dialog.order} onBound={finish} />}
      {dialog?.kind === "unbind" && (
        <UnbindDialog
          {...shared}
          order={dialog.order}
          onUnbound={(order) => finish(order, "订单已解除客户绑定")}
        />
      )}
    </section>
  );
}
