import { CalendarCheck, CheckCheck, ListTodo, NotebookPen, Plus } from "lucide-react";
import { useEffect, useState } from "react";

import { localIsoDate } from "../../foundation/calendar/localCalendar";
import { readMemos, writeMemos } from "./memo";
import { MemoDetail } from "./MemoDetail";
import {
  chooseFilter,
  closeDetail,
  deleteCurrent,
  editMemo,
  editTags,
  openMemoPage,
  selectedMemo,
  selectMemo,
  startDraft,
  toggleCompleted,
  type MemoPage,
} from "./memoEditing";
import { MemoList } from "./MemoList";
import { filterMemos, MEMO_FILTERS, memoFigures, type MemoFilter } from "./memoViews";
import "../../foundation/layout/workspace.css";
import "./memos.css";

const FILTER_ICONS: Record<MemoFilter, typeof ListTodo> = {
  all: NotebookPen,
  today: CalendarCheck,
  pending: ListTodo,
  completed: CheckCheck,
};

const FULL_DATE = new Intl.DateTimeFormat("zh-CN", { dateStyle: "full" });

// Memos live only in browser storage; every change is written at once.
export function MemosPage() {
  const [page, setPage] = useState<MemoPage>(() => openMemoPage(readMemos()));
  const now = new Date();
  const today = localIsoDate(now);
  const figures = memoFigures(page.memos, today);
  const kept = filterMemos(page.memos, page.filter, today);
  const current = page.draft ?? selectedMemo(page);
  const update = (change: (page: MemoPage) => MemoPage) => setPage(change);

  useEffect(() => {
    writeMemos(page.memos);
  }, [page.memos]);

  return (
    <div className="workspace-page memos-page">
      <header className="memo-page-head">
        <div>
          <p className="panel-kicker">MEMO CENTER</p>
          <h1>备忘录</h1>
          <p className="memo-date">{FULL_DATE.format(now)}</p>
        </div>
        <dl className="memo-figures" aria-label="备忘统计">
          <div><dt>待办</dt><dd>{figures.pending}</dd></div>
          <div><dt>今天</dt><dd>{figures.today}</dd></div>
          <div className={figures.overdue > 0 ? "alert" : undefined}><dt>逾期</dt><dd>{figures.overdue}</dd></div>
        </dl>
        <button type="button" className="workspace-button primary" onClick={() => update((p) => startDraft(p, new Date()))}>
          <Plus size={15} aria-hidden /> 新建备忘
        </button>
      </header>
      <div className={current ? "memo-body-grid with-detail" : "memo-body-grid"}>
        <nav className="memo-filters" aria-label="备忘筛选">
          {MEMO_FILTERS.map(({ id, label, count }) => {
            const Icon = FILTER_ICONS[id];
            return (
              <button key={id} type="button" aria-pressed={page.filter === id} onClick={() => update((p) => chooseFilter(p, id))}>
                <Icon size={15} aria-hidden />
                <span>{label}</span>
                <span className="memo-filter-count">{figures[count]}</span>
              </button>
            );
          })}
          <p className="memo-kept">{kept.length} 条记录</p>
        </nav>
        <MemoList
          memos={kept}
          today={today}
          selectedId={page.selectedId}
          onToggle={(id) => update((p) => toggleCompleted(p, id, new Date()))}
          onSelect={(id) => update((p) => selectMemo(p, id))}
          onCreate={() => update((p) => startDraft(p, new Date()))}
        />
        {current && (
          <MemoDetail
            key={current.id}
            memo={current}
            isDraft={page.draft !== null}
            tagsText={page.tagsText}
            onChange={(changes) => update((p) => editMemo(p, changes, new Date()))}
            onTags={(text) => update((p) => editTags(p, text, new Date()))}
            onToggle={() => update((p) => toggleCompleted(p, current.id, new Date()))}
            onDelete={() => update(deleteCurrent)}
            onClose={() => update(closeDetail)}
          />
        )}
      </div>
    </div>
  );
}
