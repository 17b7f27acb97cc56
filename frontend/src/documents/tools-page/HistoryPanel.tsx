import { RefreshCw } from "lucide-react";

import { pageCount, pageItems } from "./historyPaging";
import { HistoryRow } from "./HistoryRow";
import { useDocumentHistory } from "./useDocumentHistory";

// The saved documents, newest first, six a page; kept current while it is shown.
export function HistoryPanel() {
  const { state, refresh, goTo, run } = useDocumentHistory();
  const pages = pageCount(state.records.length);
  const rows = pageItems(state.records, state.page);
  return (
    <section className="history-panel" aria-label="单据生成记录">
      <header className="history-header">
        <div>
          <p className="panel-kicker">DOCUMENT HISTORY</p>
          <h2>单据生成记录</h2>
        </div>
        <button
          type="button"
          className="button-ghost"
          aria-label="刷新单据记录"
          title="刷新单据记录"
          onClick={refresh}
        >
          <RefreshCw size={14} aria-hidden className={state.loading ? "spin" : undefined} />
        </button>
      </header>
      {state.loading && <p className="history-loading">正在加载...</p>}
      {rows.length > 0 ? (
        <ul className="history-list">
          {rows.map((record) => (
            <HistoryRow key={record.id} record={record} onCommand={run} />
          ))}
        </ul>
      ) : (
        !state.loading && <p className="history-empty">暂时没有生成记录</p>
      )}
      {state.message && (
        <p className="history-message" role="alert">
          {state.message}
        </p>
      )}
      <footer className="history-pager">
        <button
          type="button"
          className="button-secondary"
          disabled={state.page <= 1}
          onClick={() => goTo(state.page - 1)}
        >
          上一页
        </button>
        <span>
          {state.page} / {pages}
        </span>
        <button
          type="button"
          className="button-secondary"
          disabled={state.page >= pages}
          onClick={() => goTo(state.page + 1)}
        >
          下一页
        </button>
      </footer>
    </section>
  );
}
