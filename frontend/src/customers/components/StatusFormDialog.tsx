import { useState } from "react";

import type { CustomerRecord } from "../api/types";
import { FormDialog } from "../../foundation/dialog/FormDialog";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import { CURRENCY_MAX_LENGTH, statusDraftOf, withStatus, type StatusDraft } from "../forms/statusForm";
import { CUSTOMER_STAGES, CUSTOMER_VALUES, RISK_LEVELS } from "../model/vocabularies";
import { ChoiceField } from "./ChoiceField";
import { TextField } from "./TextField";

export const STATUS_SAVE_FAILED = "业务状态保存失败，请重试";

export interface StatusFormDialogProps {
  customer: CustomerRecord;
  onSave: (record: CustomerRecord) => Promise<void>;
  onClose: () => void;
  returnFocus?: () => HTMLElement | null;
}

function NumberField(props: {
  label: string;
  value: string;
  step?: string;
  onChange: (value: string) => void;
}) {
  return (
    <label className="form-field">
      <span>{props.label}</span>
      <input
        type="number"
        min={0}
        step={props.step ?? "any"}
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </label>
  );
}

export function StatusFormDialog(props: StatusFormDialogProps) {
  const [draft, setDraft] = useState<StatusDraft>(() => statusDraftOf(props.customer));
  const { saving, error, run } = useSubmit();
  const change = (patch: Partial<StatusDraft>) => setDraft((previous) => ({ ...previous, ...patch }));

  const save = async () => {
    const record = withStatus(props.customer, draft, new Date());
    if (await run(() => props.onSave(record), STATUS_SAVE_FAILED)) props.onClose();
  };

  return (
    <FormDialog
      saving={saving}
      saveLabel="保存业务状态"
      onSave={() => void save()}
      title="编辑业务状态"
      kicker="BUSINESS STATUS"
      closeLabel="关闭业务状态表单"
      onClose={props.onClose}
      error={error}
      returnFocus={props.returnFocus}
    >
      <div className="form-grid form-grid-two">
        <ChoiceField
          label="当前阶段"
          value={draft.stage}
          choices={CUSTOMER_STAGES}
          autoFocus
          onChange={(stage) => change({ stage })}
        />
        <NumberField
          label="预估采购金额"
          value={draft.estimatedPurchaseAmount}
          onChange={(estimatedPurchaseAmount) => change({ estimatedPurchaseAmount })}
        />
        <TextField
          label="币种"
          value={draft.currency}
          maxLength={CURRENCY_MAX_LENGTH}
          placeholder="USD"
          onChange={(currency) => change({ currency })}
        />
        <NumberField
          label="实际下单次数"
          value={draft.orderCount}
          step="1"
          onChange={(orderCount) => change({ orderCount })}
        />
        <NumberField
          label="累计成交额"
          value={draft.cumulativeRevenue}
          onChange={(cumulativeRevenue) => change({ cumulativeRevenue })}
        />
        <ChoiceField
          label="客户价值"
          value={draft.customerValue}
          choices={CUSTOMER_VALUES}
          onChange={(customerValue) => change({ customerValue })}
        />
        <ChoiceField
          label="风险等级"
          value={draft.riskLevel}
          choices={RISK_LEVELS}
          onChange={(riskLevel) => change({ riskLevel })}
        />
        <TextField
          label="客户备注"
          lines={3}
          className="span-full"
          value={draft.notes}
          onChange={(notes) => change({ notes })}
        />
      </div>
    </FormDialog>
  );
}
