import { Save } from "lucide-react";
import { useState } from "react";

import { saveOrder } from "../../customers";
import type { OrderRecord } from "../../customers";
import { useFieldMessage } from "../../foundation/dialog/DialogMessage";
import { Modal } from "../../foundation/dialog/Modal";
import { SaveFooter } from "../../foundation/dialog/SaveFooter";
import { ChoiceField } from "./ChoiceField";
import type { OrderDialogBaseProps } from "./dialogProps";
import { ORDER_CURRENCIES, ORDER_STATUSES, parseOrderAmount } from "./orderList";
import { useOrderCall } from "./useOrderCall";

export interface OrderDialogProps extends OrderDialogBaseProps {
  onSaved: (order: OrderRecord) => void;
}

// Creating or editing an order's number, status, amount and currency; the binding and the
// payload go back as they were loaded.
export function OrderDialog(props: OrderDialogProps) {
  const [orderNumber, setOrderNumber] = useState(props.order.orderNumber);
  const [status, setStatus] = useState(props.order.status);
  const [amount, setAmount] = useState(String(props.order.amount));
  const [currency, setCurrency] = useState(props.order.currency);
  const [numberProblem, setNumberProblem] = useState("");
  const numberMessage = useFieldMessage(numberProblem);
  const { busy, error, setError, run } = useOrderCall();

  const save = async () => {
    const number = orderNumber.trim();
    setNumberProblem(number === "" ? "请填写订单编号" : "");
    if (number === "") {
      setError("");
      return;
    }
    const order = {
      ...props.order,
      orderNumber: number,
      status,
      amount: parseOrderAmount(amount),
      currency,
    };
    await run(() => saveOrder(order), props.onSaved, "订单保存失败");
  };

  const footer = (
    <SaveFooter
      saving={busy}
      label="保存订单"
      icon={<Save size={13} aria-hidden="true" />}
      onSave={() => void save()}
      onCancel={props.onClose}
    />
  );
  return (
    <Modal
      title={props.order.id ? "编辑订单" : "新建订单"}
      closeLabel="关闭订单编辑"
      onClose={props.onClose}
      returnFocus={props.returnFocus}
      size="small"
      error={error}
      footer={footer}
    >
      <div className="order-form">
        <div className="order-field">
          <label>
            订单编号
            <input
              type="text"
              value={orderNumber}
              data-autofocus
              {...numberMessage.fieldProps}
              onChange={(event) => setOrderNumber(event.target.value)}
            />
          </label>
          {numberMessage.message}
        </div>
        <ChoiceField label="订单状态" value={status} choices={ORDER_STATUSES} onChange={setStatus} />
        <label>
          订单金额
          <input
            type="number"
            min={0}
            step="any"
            value={amount}
            onChange={(event) => setAmount(event.target.value)}
          />
        </label>
        <ChoiceField
          label="订单币种"
          value={currency}
          choices={ORDER_CURRENCIES}
          onChange={setCurrency}
        />
      </div>
    </Modal>
  );
}
