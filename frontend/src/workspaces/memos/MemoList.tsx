import { CalendarDays, Check, Clock3, Inbox, ListChecks, Plus, RotateCcw, UserRound } from "lucide-react";

import type { Memo } from "./memo";
import { dueMark, groupMemos, type MemoGroupId } from "./memoViews";

const GROUP_ICONS: Record<MemoGroupId, typeof Clock3> = {
  today: Clock3,
  later: CalendarDays,
  undated: Inbox,
  completed: ListChecks,
};

function DueMeta({ memo, today }: { memo: Memo; today: string }) {
  const mark = dueMark(memo, today);
  if (!mark) return null;
  if (mark.kind === "overdue") return <span className="memo-due overdue">已逾期</span>;
  if (mark.kind === "today") return <span className="memo-due today">今天</span>;
  return (
    <span className="memo-due">
      <CalendarDays size={12} aria-hidden /> {mark.date}
    </span>
  );
}

function MemoRow({
  memo,
  today,
  selected,
  onToggle,
  onSelect,
}: {
  memo: Memo;
  today: string;
  selected: boolean;
  onToggle: (id: string) => void;
  onSelect: (id: string) => void;
}) {
  const classes = ["memo-row", memo.completed && "completed", selected && "selected"].filter(Boolean);
  return (
    <li className={classes.join(" ")}>
      <button
        type="button"
        className="memo-check"
        aria-label={`${memo.completed ? "恢复" : "完成"}备忘 ${memo.content}`}
        title={memo.completed ? "恢复为待办" : "标记为已完成"}
        onClick={() => onToggle(memo.id)}
      >
        {memo.completed ? <RotateCcw size={13} aria-hidden /> : <Check size={13} aria-hidden />}
      </button>
      <button
        type="button"
        className="memo-body"
        aria-label={`编辑备忘 ${memo.content}`}
        aria-current={selected || undefined}
        onClick={() => onSelect(memo.id)}
      >
        <span className="memo-content">{memo.content}</span>
        <span className="memo-meta">
          <DueMeta memo={memo} today={today} />
          {memo.customer && (
            <span className="memo-customer">
              <UserRound size={12} aria-hidden /> {memo.customer}
            </span>
          )}
          {memo.tags.map((tag) => (
            <span key={tag} className="memo-tag">
              {tag}
            </span>
          ))}
        </span>
      </button>
    </li>
  );
}

export function MemoList({
  memos,
  today,
  selectedId,
  onToggle,
  onSelect,
  onCreate,
}: {
  memos: readonly Memo[];
  today: string;
  selectedId: string | null;
  onToggle: (id: string) => void;
  onSelect: (id: string) => void;
  onCreate: () => void;
}) {
  const groups = groupMemos(memos, today);
  if (groups.length === 0) {
    return (
      <div className="memo-empty">
        <p>还没有备忘</p>
        <button type="button" className="workspace-button primary" onClick={onCreate}>
          <Plus size={15} aria-hidden /> 写第一条备忘
        </button>
      </div>
    );
  }
  return (
    <div className="memo-groups">
      {groups.map((group) => {
        const Icon = GROUP_ICONS[group.id];
        return (
          <section key={group.id} className="memo-group" aria-label={group.label}>
            <h3>
              <Icon size={14} aria-hidden /> {group.label} <span>{group.memos.length}</span>
            </h3>
            <ul>
              {group.memos.map((memo) => (
                <MemoRow
                  key={memo.id}
                  memo={memo}
                  today={today}
                  selected={memo.id === selectedId}
                  onToggle={onToggle}
                  onSelect={onSelect}
                />
              ))}
            </ul>
          </section>
        );
      })}
    </div>
  );
}
