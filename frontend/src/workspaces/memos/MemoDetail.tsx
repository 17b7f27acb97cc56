import { BellRing, CalendarDays, Check, RotateCcw, Tags, Trash2, UserRound, X } from "lucide-react";
import type { ReactNode } from "react";

import type { Memo } from "./memo";
import type { MemoChanges } from "./memoEditing";

function Field({ id, icon, label, children }: { id: string; icon?: ReactNode; label: string; children: ReactNode }) {
  return (
    <div className="memo-field">
      <label htmlFor={id}>
        {icon} {label}
      </label>
      {children}
    </div>
  );
}

export function MemoDetail({
  memo,
  isDraft,
  tagsText,
  onChange,
  onTags,
  onToggle,
  onDelete,
  onClose,
}: {
  memo: Memo;
  isDraft: boolean;
  tagsText: string;
  onChange: (changes: MemoChanges) => void;
  onTags: (text: string) => void;
  onToggle: () => void;
  onDelete: () => void;
  onClose: () => void;
}) {
  return (
    <section className="workspace-panel memo-detail" aria-labelledby="memo-detail-title">
      <header className="memo-detail-head">
        <div>
          <p className="panel-kicker">{isDraft ? "NEW MEMO" : "MEMO DETAILS"}</p>
          <h2 id="memo-detail-title">{isDraft ? "新建备忘" : "编辑详情"}</h2>
        </div>
        <button type="button" className="memo-icon-button danger" aria-label="删除当前备忘" title={isDraft ? "取消新建" : "删除当前备忘"} onClick={onDelete}>
          <Trash2 size={15} aria-hidden />
        </button>
        <button type="button" className="memo-icon-button" aria-label="关闭备忘详情" title="关闭备忘详情" onClick={onClose}>
          <X size={15} aria-hidden />
        </button>
      </header>
      <Field id="memo-content" label="内容">
        <textarea
          id="memo-content"
          rows={4}
          placeholder="写下客户、订单或临时事项"
          autoFocus={isDraft}
          value={memo.content}
          onChange={(event) => onChange({ content: event.target.value })}
        />
      </Field>
      <div className="memo-field-pair">
        <Field id="memo-due" icon={<CalendarDays size={13} aria-hidden />} label="截止日期">
          <input id="memo-due" type="date" value={memo.dueDate} onChange={(event) => onChange({ dueDate: event.target.value })} />
        </Field>
        <Field id="memo-reminder" icon={<BellRing size={13} aria-hidden />} label="提醒时间">
          <input
            id="memo-reminder"
            type="datetime-local"
            value={memo.reminderAt}
            onChange={(event) => onChange({ reminderAt: event.target.value })}
          />
        </Field>
      </div>
      <Field id="memo-customer" icon={<UserRound size={13} aria-hidden />} label="关联客户">
        <input
          id="memo-customer"
          placeholder="可选，例如 Northstar Retail LLC"
          value={memo.customer}
          onChange={(event) => onChange({ customer: event.target.value })}
        />
      </Field>
      <Field id="memo-tags" icon={<Tags size={13} aria-hidden />} label="标签">
        <input id="memo-tags" placeholder="用逗号分隔，例如 客户, 紧急" value={tagsText} onChange={(event) => onTags(event.target.value)} />
      </Field>
      {!isDraft && (
        <button type="button" className="workspace-button" onClick={onToggle}>
          {memo.completed ? <RotateCcw size={14} aria-hidden /> : <Check size={14} aria-hidden />}
          {memo.completed ? " 恢复为待办" : " 标记为已完成"}
        </button>
      )}
    </section>
  );
}
