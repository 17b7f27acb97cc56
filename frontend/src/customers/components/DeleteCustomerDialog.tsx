import { Modal } from "../../foundation/dialog/Modal";
import { SaveFooter } from "../../foundation/dialog/SaveFooter";
import { useSubmit } from "../../foundation/dialog/useSubmit";

export const DELETE_FAILED = "删除失败，请稍后重试";

export interface DeleteCustomerDialogProps {
  name: string;
  onConfirm: () => Promise<void>;
  onClose: () => void;
  returnFocus?: () => HTMLElement | null;
}

export function DeleteCustomerDialog(props: DeleteCustomerDialogProps) {
  const { saving, error, run } = useSubmit();
  const confirm = async () => {
    if (await run(props.onConfirm, DELETE_FAILED)) props.onClose();
  };
  const footer = (
    <SaveFooter
      saving={saving}
      label="确认删除"
      busyLabel="正在删除"
      saveClassName="button-danger"
      focusCancel
      onSave={() => void confirm()}
      onCancel={props.onClose}
    />
  );
  return (
    <Modal
      title="确认删除客户"
      closeLabel="关闭删除确认"
      onClose={props.onClose}
      size="small"
      error={error}
      footer={footer}
      returnFocus={props.returnFocus}
    >
      <div className="delete-text">
        <p>此操作只删除本机中的客户记录，无法撤销。</p>
        <p className="delete-name">{props.name}</p>
        <p>客户联系方式、沟通记录、报价记录、订单记录和 AI 分析历史将一并删除。</p>
      </div>
    </Modal>
  );
}
