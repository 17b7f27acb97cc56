import { CalendarPlus, PencilLine } from "lucide-react";

import type { CustomerRecord } from "../api/types";
import { currentFollowUp } from "../follow-ups/followUpDraft";
import { describeFollowUp } from "../follow-ups/followUpDescription";

export interface FollowUpCellProps {
  customer: CustomerRecord;
  name: string;
  onOpen: (trigger: HTMLElement) => void;
}

// The list's follow-up button: the scheduled time and note, or an invitation to set one.
export function FollowUpCell({ customer, name, onOpen }: FollowUpCellProps) {
  const current = currentFollowUp(customer.followUp);
  const description = current && describeFollowUp(current.scheduledAt, new Date());
  const state = description?.overdue ? " is-overdue" : description?.today ? " is-today" : "";

  return (
    <button
      type="button"
      className={`follow-up-cell${state}`}
      aria-label={`${current ? "修改" : "设置"} ${name} 跟进时间及备注`}
      onClick={(event) => {
        event.stopPropagation();
        onOpen(event.currentTarget);
      }}
    >
      {current && description ? (
        <>
          <span className="follow-up-time">
            <strong>{description.primary}</strong>
            <span>{description.relative}</span>
          </span>
          <span className="follow-up-note">{current.note || "添加备注"}</span>
          <PencilLine size={12} aria-hidden="true" className="follow-up-edit" />
        </>
      ) : (
        <>
          <CalendarPlus size={13} aria-hidden="true" />
          <span>设置跟进时间及备注</span>
        </>
      )}
    </button>
  );
}
