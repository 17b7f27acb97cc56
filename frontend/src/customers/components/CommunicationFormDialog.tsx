import { useState } from "react";

import { randomId } from "../../foundation/bridge/clock";
import type { CustomerCommunication } from "../api/types";
import { FormDialog } from "../../foundation/dialog/FormDialog";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import {
  COMMUNICATION_CHANNELS,
  communicationDraft,
  communicationEntry,
  communicationProblem,
  type CommunicationDraft,
} from "../forms/communicationForm";
import { ChoiceField } from "./ChoiceField";
import { TextField } from "./TextField";

export const COMMUNICATION_SAVE_FAILED = "沟通记录保存失败，请重试";

export interface CommunicationFormDialogProps {
  name: string;
  onSave: (entry: CustomerCommunication) => Promise<void>;
  onClose: () => void;
  returnFocus?: () => HTMLElement | null;
}

export function CommunicationFormDialog(props: CommunicationFormDialogProps) {
  const [openedAt] = useState(() => new Date());
  const [draft, setDraft] = useState<CommunicationDraft>(() => communicationDraft(openedAt));
  const [entryId] = useState(randomId);
  const [problem, setProblem] = useState("");
  const { saving, error, setError, run } = useSubmit();
  const change = (patch: Partial<CommunicationDraft>) => setDraft((previous) => ({ ...previous, ...patch }));

  const save = async () => {
    const found = communicationProblem(draft);
    setProblem(found);
    if (found) {
      setError("");
      return;
    }
    // One id per opened form: retrying after a failure cannot record the entry twice.
    const entry = communicationEntry(draft, openedAt, entryId);
    if (await run(() => props.onSave(entry), COMMUNICATION_SAVE_FAILED)) props.onClose();
  };

  return (
    <FormDialog
      saving={saving}
      saveLabel="保存沟通记录"
      onSave={() => void save()}
      title="记录沟通"
      subtitle={props.name}
      kicker="COMMUNICATION"
      closeLabel="关闭沟通记录表单"
      onClose={props.onClose}
      error={error}
      returnFocus={props.returnFocus}
    >
      <div className="form-grid form-grid-two">
        <ChoiceField
          label="沟通渠道"
          value={draft.channel}
          choices={COMMUNICATION_CHANNELS}
          onChange={(channel) => change({ channel })}
        />
        <TextField
          label="沟通时间"
          type="datetime-local"
          value={draft.time}
          onChange={(time) => change({ time })}
        />
        <TextField
          label="沟通标题"
          className="span-full"
          placeholder="例如：确认样品反馈"
          value={draft.title}
          onChange={(title) => change({ title })}
        />
        <TextField
          label="沟通内容"
          lines={5}
          autoFocus
          className="span-full"
          placeholder="粘贴或填写本次真实沟通内容"
          message={problem}
          value={draft.content}
          onChange={(content) => change({ content })}
        />
        <TextField
          label="本次备注"
          lines={2}
          className="span-full"
          placeholder="例如：周五前发送新版报价"
          value={draft.note}
          onChange={(note) => change({ note })}
        />
      </div>
    </FormDialog>
  );
}
