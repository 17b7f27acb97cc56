import { Link2 } from "lucide-react";
import { useEffect, useMemo, useState } from "react";

import { searchCustomers, bindOrderCustomer, listCustomers } from "../../customers";
import type { CustomerRecord, OrderRecord } from "../../customers";
import { Combobox } from "../../foundation/combobox/Combobox";
import { Modal } from "../../foundation/dialog/Modal";
import { SaveFooter } from "../../foundation/dialog/SaveFooter";
import type { OrderDialogBaseProps } from "./dialogProps";
import { bindNotice } from "./orderList";
import { useOrderCall } from "./useOrderCall";

export interface BindDialogProps extends OrderDialogBaseProps {
  onBound: (order: OrderRecord, notice: string) => void;
}

function contactLine(customer: CustomerRecord): string {
  return `${customer.contactName} · ${customer.email || customer.phone}`;
}

// Binding an order to a customer, or moving it to another one.
export function BindDialog(props: BindDialogProps) {
  const wasBound = props.order.customerId !== "";
  const [customers, setCustomers] = useState<CustomerRecord[]>([]);
  const [query, setQuery] = useState("");
  const [chosen, setChosen] = useState<CustomerRecord | null>(null);
  const { busy, error, setError, run } = useOrderCall();

  useEffect(() => {
    let live = true;
    listCustomers().then(
      (list) => live && setCustomers(list),
      () => live && setError("客户列表加载失败"),
    );
    return () => {
      live = false;
    };
  }, [setError]);

  const options = useMemo(() => searchCustomers(query, customers), [query, customers]);

  const bind = async () => {
    if (!chosen) return;
    await run(
      () => bindOrderCustomer(props.order.id, chosen.id),
      (bound) => props.onBound(bound, bindNotice(wasBound)),
      "订单绑定失败",
    );
  };

  const footer = (
    <SaveFooter
      saving={busy}
      label="确认绑定"
      busyLabel="绑定中"
      icon={<Link2 size={13} aria-hidden="true" />}
      onSave={() => void bind()}
      onCancel={props.onClose}
      disabled={!chosen}
    />
  );
  return (
    <Modal
      title={wasBound ? "更换订单客户" : "绑定订单客户"}
      subtitle={props.order.orderNumber || "未编号"}
      closeLabel="关闭客户绑定"
      onClose={props.onClose}
      returnFocus={props.returnFocus}
      size="small"
      error={error}
      footer={footer}
    >
      <Combobox
        label="搜索要绑定的客户"
        placeholder="输入公司、姓名、电话或邮箱"
        value={query}
        autoFocus
        onInput={(text) => {
          setQuery(text);
          setChosen(null);
        }}
        options={options}
        optionKey={(customer) => customer.id}
        renderOption={(customer) => (
          <>
            <strong>{customer.company}</strong>
            <small>{contactLine(customer)}</small>
          </>
        )}
        onChoose={(customer) => {
          setChosen(customer);
          setQuery(customer.company);
        }}
      />
      {chosen && <p className="bind-choice">将绑定到：{chosen.company}</p>}
    </Modal>
  );
}
