import { Modal } from "../../../foundation/dialog/Modal";
import type { PendingConfirm } from "../productsState";

interface ConfirmText {
  title: string;
  message: string;
  confirm: string;
  cancel: string;
}

export function confirmText(pending: PendingConfirm): ConfirmText {
  switch (pending.kind) {
    case "switch":
      return {
        title: "有未保存的修改",
        message: `切换到“${pending.name}”后，当前尚未保存的内容会丢失。`,
        confirm: "放弃修改并切换",
        cancel: "留在当前产品",
      };
    case "new":
      return {
        title: "有未保存的修改",
        message: "新建产品会离开当前编辑内容，尚未保存的修改将会丢失。",
        confirm: "放弃修改并新建",
        cancel: "继续编辑",
      };
    case "import":
      return {
        title: "导入前确认",
        message: "导入表格后会切换到导入的产品，当前尚未保存的修改将会丢失。",
        confirm: "放弃修改并导入",
        cancel: "暂不导入",
      };
    case "delete":
      return {
        title: "删除产品资料？",
        message: `“${pending.name}”的参数记录和本地素材都将被永久删除，此操作无法撤销。`,
        confirm: "确认删除",
        cancel: "保留产品",
      };
  }
}

export function ConfirmDialog({ pending, onConfirm, onCancel }: { pending: PendingConfirm; onConfirm: () => void; onCancel: () => void }) {
  const text = confirmText(pending);
  const danger = pending.kind === "delete";
  const footer = (
    <>
      <button type="button" className="button-secondary" data-autofocus onClick={onCancel}>
        {text.cancel}
      </button>
      <button type="button" className={danger ? "button-danger" : "button-primary"} onClick={onConfirm}>
        {text.confirm}
      </button>
    </>
  );
  return (
    <Modal
      title={text.title}
      kicker={danger ? "LOCAL DATA DELETE" : "UNSAVED CHANGES"}
      closeLabel="取消"
      onClose={onCancel}
      closeOnBackdrop
      size="small"
      footer={footer}
    >
      <p className="confirm-message">{text.message}</p>
    </Modal>
  );
}

export function PreviewDialog({ name, url, onClose }: { name: string; url: string; onClose: () => void }) {
  return (
    <Modal title={name} closeLabel="关闭图片预览" onClose={onClose} closeOnBackdrop size="large">
      <img className="asset-preview" src={url} alt={name} />
    </Modal>
  );
}
