import { Save } from "lucide-react";
import { useState } from "react";

import { randomId } from "../../foundation/bridge/clock";
import type { CustomerCommunication } from "../../foundation/bridge/types";
import { BusyButton } from "../../foundation/dialog/BusyButton";
import { Modal } from "../../foundation/dialog/Modal";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import {
  COMMUNICATION_CHANNELS,
  communicationDraft,
  communicationEntry,
  communicationProblem,
  type CommunicationDraft,
} from "../communicationForm";
import { ChoiceField } from "./ChoiceField";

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
  const { saving, error, setError, run } = useSubmit();
  const change = (patch: Partial<CommunicationDraft>) => setDraft((previous) => ({ ...previous, ...patch }));

  const save = async () => {
    const problem = communicationProblem(draft);
    if (problem) {
      setError(problem);
      return;
    }
    // One id per opened form: retrying after a failure cannot record the entry twice.
    const entry = communicationEntry(draft, openedAt, entryId);
    if (await run(() => props.onSave(entry), COMMUNICATION_SAVE_FAILED)) props.onClose();
  };

  const footer = (
    <>
      <button type="button" className="button-secondary" onClick={props.onClose}>
        取消
      </button>
      <BusyButton
        busy={saving}
        label="保存沟通记录"
        busyLabel="保存中"
        icon={<Save size={13} aria-hidden="true" />}
        onClick={() => void save()}
      />
    </>
  );

  return (
    <Modal
      title="记录沟通"
      subtitle={props.name}
      kicker="COMMUNICATION"
      closeLabel="关闭沟通记录表单"
      onClose={props.onClose}
      error={error}
      footer={footer}
      returnFocus={props.returnFocus}
    >
      <div className="form-grid form-grid-two">
        <ChoiceField
          label="沟通渠道"
          value={draft.channel}
          choices={COMMUNICATION_CHANNELS}
          onChange={(channel) => change({ channel })}
        />
        <label className="form-field">
          <span>沟通时间</span>
          <input type="datetime-local" value={draft.time} onChange={(event) => change({ time: event.target.value })} />
        </label>
        <label className="form-field span-full">
          <span>沟通标题</span>
          <input
            value={draft.title}
            placeholder="例如：确认样品反馈"
            onChange={(event) => change({ title: event.target.value })}
          />
        </label>
        <label className="form-field span-full">
          <span>沟通内容</span>
          <textarea
            rows={5}
            data-autofocus
            value={draft.content}
            placeholder="粘贴或填写本次真实沟通内容"
            onChange={(event) => change({ content: event.target.value })}
          />
        </label>
        <label className="form-field span-full">
          <span>本次备注</span>
          <textarea
            rows={2}
            value={draft.note}
            placeholder="例如：周五前发送新版报价"
            onChange={(event) => change({ note: event.target.value })}
          />
        </label>
      </div>
    </Modal>
  );
}
