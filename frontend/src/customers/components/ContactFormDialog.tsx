import { Save } from "lucide-react";
import { useState } from "react";

import type { CustomerRecord } from "../../foundation/bridge/types";
import { BusyButton } from "../../foundation/dialog/BusyButton";
import { Modal } from "../../foundation/dialog/Modal";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import {
  CONTACT_FORM_FIELDS,
  contactFieldsOf,
  contactFormProblem,
  contactFormRecord,
  type ContactFieldSpec,
} from "../contactForm";
import type { CustomerContactFields } from "../newCustomerRecord";
import { DuplicateNotice } from "./DuplicateNotice";

export const CONTACT_SAVE_FAILED = "联系方式保存失败，请重试";

export interface ContactFormDialogProps {
  // null: a new customer.
  customer: CustomerRecord | null;
  onSave: (record: CustomerRecord) => Promise<void>;
  onClose: () => void;
  // For the duplicate hint of a new customer.
  customers: readonly CustomerRecord[];
  onOpenExisting: (id: string) => void;
  returnFocus?: () => HTMLElement | null;
}

function Field(props: {
  spec: ContactFieldSpec;
  value: string;
  first: boolean;
  onChange: (value: string) => void;
}) {
  const { spec } = props;
  const common = {
    value: props.value,
    "data-autofocus": props.first ? true : undefined,
    onChange: (event: { target: { value: string } }) => props.onChange(event.target.value),
  };
  return (
    <label className={`form-field span-${spec.width}`}>
      <span>{spec.label}</span>
      {spec.lines ? <textarea rows={spec.lines} {...common} /> : <input {...common} />}
    </label>
  );
}

export function ContactFormDialog(props: ContactFormDialogProps) {
  const [fields, setFields] = useState<CustomerContactFields>(() => contactFieldsOf(props.customer));
  const { saving, error, setError, run } = useSubmit();

  const save = async () => {
    const problem = contactFormProblem(fields);
    if (problem) {
      setError(problem);
      return;
    }
    const record = contactFormRecord(props.customer, fields, new Date());
    if (await run(() => props.onSave(record), CONTACT_SAVE_FAILED)) props.onClose();
  };

  const footer = (
    <>
      <button type="button" className="button-secondary" onClick={props.onClose}>
        取消
      </button>
      <BusyButton
        busy={saving}
        label="保存联系方式"
        busyLabel="保存中"
        icon={<Save size={13} aria-hidden="true" />}
        onClick={() => void save()}
      />
    </>
  );

  return (
    <Modal
      title={props.customer ? "编辑联系方式" : "手动新建客户"}
      kicker="CUSTOMER CONTACT"
      closeLabel="关闭联系方式表单"
      onClose={props.onClose}
      size="large"
      error={error}
      footer={footer}
      returnFocus={props.returnFocus}
    >
      {!props.customer && (
        <DuplicateNotice
          candidate={{ id: "", ...fields }}
          customers={props.customers}
          onOpen={props.onOpenExisting}
        />
      )}
      <form
        className="form-grid"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
          {CONTACT_FORM_FIELDS.map((spec, index) => (
            <Field
              key={spec.field}
              spec={spec}
              first={index === 0}
              value={fields[spec.field]}
              onChange={(value) => setFields((previous) => ({ ...previous, [spec.field]: value }))}
            />
          ))}
      </form>
    </Modal>
  );
}
