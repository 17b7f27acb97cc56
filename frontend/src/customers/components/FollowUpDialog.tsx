import { useState, type ReactNode } from "react";

import type { CustomerFollowUp } from "../api/types";
import { BusyButton } from "../../foundation/dialog/BusyButton";
import { useFieldMessage, type FieldMessageAttributes } from "../../foundation/dialog/DialogMessage";
import { Modal } from "../../foundation/dialog/Modal";
import { SaveFooter } from "../../foundation/dialog/SaveFooter";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import { DAYS_AHEAD_CHOICES } from "../follow-ups/followUpChoice";
import {
  draftFollowUpTime,
  followUpPreview,
  savedFollowUp,
  startFollowUpDraft,
  type FollowUpDraft,
  type FollowUpMode,
} from "../follow-ups/followUpDraft";
import { FOLLOW_UP_PHRASE_HINT } from "../follow-ups/followUpPhrase";
import { localIsoDate } from "../../foundation/calendar/localCalendar";
import { TextField } from "./TextField";

export const NO_FOLLOW_UP_TIME = "没有识别到有效的跟进时间，请重新输入或选择日期";
export const FOLLOW_UP_SAVE_FAILED = "跟进安排保存失败，请重试";
export const FOLLOW_UP_CLEAR_FAILED = "跟进安排清除失败，请重试";

const MODES: ReadonlyArray<[FollowUpMode, string]> = [
  ["text", "直接输入"],
  ["relative", "几天后"],
  ["exact", "选择日期"],
];

export interface FollowUpDialogProps {
  current: CustomerFollowUp | null;
  // Completes once the host saved; fails to keep the dialog open.
  onSave: (followUp: CustomerFollowUp | null) => Promise<void>;
  onClose: () => void;
  returnFocus?: () => HTMLElement | null;
}

function TimeField(props: { value: string; invalid: FieldMessageAttributes; onChange: (value: string) => void }) {
  return (
    <label className="form-field">
      <span>具体时间</span>
      <input
        type="time"
        aria-label="跟进时间"
        {...props.invalid}
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </label>
  );
}

// `invalid`: the attributes that tie the time controls of the mode to the message about them.
function ModeFields(props: {
  draft: FollowUpDraft;
  now: Date;
  invalid: FieldMessageAttributes;
  change: (patch: Partial<FollowUpDraft>) => void;
}): ReactNode {
  const { draft, change, invalid } = props;
  if (draft.mode === "text") {
    return (
      <div className="form-stack-tight">
        <TextField
          label="直接输入跟进时间"
          autoFocus
          placeholder="例如：3天后上午10点"
          invalid={invalid}
          value={draft.phrase}
          onChange={(phrase) => change({ phrase })}
        />
        <small className="form-hint">{FOLLOW_UP_PHRASE_HINT}</small>
      </div>
    );
  }
  if (draft.mode === "relative") {
    return (
      <div className="form-row">
        <label className="form-field">
          <span>几天后</span>
          <select value={draft.days} onChange={(event) => change({ days: event.target.value })}>
            {DAYS_AHEAD_CHOICES.map((days) => (
              <option key={days} value={String(days)}>{`${days}天后`}</option>
            ))}
          </select>
        </label>
        <TimeField value={draft.relativeTime} invalid={invalid} onChange={(relativeTime) => change({ relativeTime })} />
      </div>
    );
  }
  return (
    <div className="form-row">
      <label className="form-field">
        <span>跟进日期</span>
        <input
          type="date"
          min={localIsoDate(props.now)}
          {...invalid}
          value={draft.exactDate}
          onChange={(event) => change({ exactDate: event.target.value })}
        />
      </label>
      <TimeField value={draft.exactTime} invalid={invalid} onChange={(exactTime) => change({ exactTime })} />
    </div>
  );
}

// Picks the next follow-up time (typed phrase, days ahead or a date) and its note.
export function FollowUpDialog(props: FollowUpDialogProps) {
  const [draft, setDraft] = useState(() => startFollowUpDraft(props.current));
  const [timeProblem, setTimeProblem] = useState("");
  const timeMessage = useFieldMessage(timeProblem);
  const { saving, error, setError, run } = useSubmit();
  const now = new Date();
  const time = draftFollowUpTime(draft, now);
  const title = props.current ? "修改跟进时间及备注" : "设置跟进时间及备注";

  const change = (patch: Partial<FollowUpDraft>) => {
    setDraft((previous) => ({ ...previous, ...patch }));
    if ("mode" in patch || "phrase" in patch) {
      setTimeProblem("");
      setError("");
    }
  };

  const submit = async (followUp: CustomerFollowUp | null, failure: string) => {
    if (await run(() => props.onSave(followUp), failure)) props.onClose();
  };

  const save = () => {
    const chosen = draftFollowUpTime(draft, new Date());
    setTimeProblem(chosen ? "" : NO_FOLLOW_UP_TIME);
    if (!chosen) {
      setError("");
      return;
    }
    void submit(savedFollowUp(chosen, draft.note), FOLLOW_UP_SAVE_FAILED);
  };

  const clear = props.current && (
    <BusyButton
      className="button-secondary modal-footer-start"
      busy={saving}
      label="清除安排"
      busyLabel="清除安排"
      onClick={() => void submit(null, FOLLOW_UP_CLEAR_FAILED)}
    />
  );
  const footer = (
    <SaveFooter saving={saving} label="保存" extra={clear} onSave={save} onCancel={props.onClose} />
  );

  return (
    <Modal
      title={title}
      kicker="FOLLOW-UP"
      closeLabel="关闭跟进设置"
      onClose={props.onClose}
      closeOnBackdrop
      size="small"
      error={error}
      footer={footer}
      returnFocus={props.returnFocus}
    >
      <div className="form-stack">
        <div className="segmented" role="group" aria-label="跟进时间设置方式">
          {MODES.map(([mode, label]) => (
            <button
              key={mode}
              type="button"
              aria-pressed={draft.mode === mode}
              className={draft.mode === mode ? "is-active" : undefined}
              onClick={() => change({ mode })}
            >
              {label}
            </button>
          ))}
        </div>
        <div className="form-stack-tight">
          <ModeFields draft={draft} now={now} invalid={timeMessage.fieldProps} change={change} />
          {timeMessage.message}
        </div>
        <p className={time ? "follow-up-preview" : "follow-up-preview is-empty"}>
          {followUpPreview(time)}
        </p>
        <TextField
          label="跟进备注"
          lines={3}
          placeholder="例如：确认样品反馈和目标价格"
          value={draft.note}
          onChange={(note) => change({ note })}
        />
      </div>
    </Modal>
  );
}
