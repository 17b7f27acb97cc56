import { unbindOrderCustomer } from "../../customers";
import type { OrderRecord } from "../../customers";
import { Modal } from "../../foundation/dialog/Modal";
import { SaveFooter } from "../../foundation/dialog/SaveFooter";
import type { OrderDialogBaseProps } from "./dialogProps";
import { useOrderCall } from "./useOrderCall";

export interface UnbindDialogProps extends OrderDialogBaseProps {
  onUnbound: (order: OrderRecord) => void;
}

// Releasing an order from its customer; the order itself stays.
export function UnbindDialog(props: UnbindDialogProps) {
  const { busy, error, run } = useOrderCall();
  const unbind = async () => {
    await run(() => unbindOrderCustomer(props.order.id), props.onUnbound, "解除绑定失败");
  };
  const footer = (
    <SaveFooter
      saving={busy}
      label="确认解除"
      busyLabel="解除中"
      saveClassName="button-danger"
      onSave={() => void unbind()}
      onCancel={props.onClose}
      focusCancel
    />
  );
  return (
    <Modal
      title="解除客户绑定"
      closeLabel="关闭解除绑定"
      onClose={props.onClose}
      returnFocus={props.returnFocus}
      size="small"
      error={error}
      footer={footer}
    >
      <p className="confirm-message">
        订单 {props.order.orderNumber || "未编号"} 将不再归属于 {props.order.customerName}，订单本身不会删除。
      </p>
    </Modal>
  );
}
