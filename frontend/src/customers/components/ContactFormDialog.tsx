import { useState } from "react";

import type { CustomerRecord } from "../api/types";
import { FormDialog } from "../../foundation/dialog/FormDialog";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import {
  CONTACT_FORM_FIELDS,
  contactFieldsOf,
  contactFormProblem,
  contactFormRecord,
} from "../forms/contactForm";
import type { CustomerContactFields } from "../model/newCustomerRecord";
import { DuplicateNotice } from "./DuplicateNotice";
import { TextField } from "./TextField";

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

export function ContactFormDialog(props: ContactFormDialogProps) {
  const [fields, setFields] = useState<CustomerContactFields>(() => contactFieldsOf(props.customer));
  // The form's one check is on the company name, so its message stands under that field.
  const [problem, setProblem] = useState("");
  const { saving, error, setError, run } = useSubmit();

  const save = async () => {
    const found = contactFormProblem(fields);
    setProblem(found);
    if (found) {
      setError("");
      return;
    }
    const record = contactFormRecord(props.customer, fields, new Date());
    if (await run(() => props.onSave(record), CONTACT_SAVE_FAILED)) props.onClose();
  };

  return (
    <FormDialog
      saving={saving}
      saveLabel="保存联系方式"
      onSave={() => void save()}
      title={props.customer ? "编辑联系方式" : "手动新建客户"}
      kicker="CUSTOMER CONTACT"
      closeLabel="关闭联系方式表单"
      onClose={props.onClose}
      size="large"
      error={error}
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
            <TextField
              key={spec.field}
              label={spec.label}
              lines={spec.lines}
              className={`span-${spec.width}`}
              autoFocus={index === 0}
              message={spec.field === "company" ? problem : undefined}
              value={fields[spec.field]}
              onChange={(value) => setFields((previous) => ({ ...previous, [spec.field]: value }))}
            />
          ))}
      </form>
    </FormDialog>
  );
}
