import { Save } from "lucide-react";

import { Modal, type ModalProps } from "./Modal";
import { SaveFooter } from "./SaveFooter";

export interface FormDialogProps extends Omit<ModalProps, "footer"> {
  saving: boolean;
  saveLabel: string;
  onSave: () => void;
}

// A modal form whose footer is "取消" and one save button.
export function FormDialog({ saving, saveLabel, onSave, ...modal }: FormDialogProps) {
  const footer = (
    <SaveFooter
      saving={saving}
      label={saveLabel}
      icon={<Save size={13} aria-hidden="true" />}
      onSave={onSave}
      onCancel={modal.onClose}
    />
  );
  return <Modal {...modal} footer={footer} />;
}
