import type { HomeCounters as Counters } from "./dashboard";
import type { LoadState } from "./useHomeCustomers";

const LOAD_TEXT: Record<LoadState, string> = {
  ready: "本地实时数据",
  error: "数据读取失败",
  loading: "正在读取本机",
};

const COUNTERS = [
  { label: "待跟进客户", key: "dueToday", unit: "人", action: "查看待跟进客户", route: "customers" },
  { label: "当月报价", key: "monthQuotes", unit: "份", action: "查看当月报价", route: "quote" },
  { label: "客户数量", key: "customers", unit: "家", action: "查看客户数量", route: "customers" },
] as const;

export function HomeCounters({
  counters,
  loadState,
  onQuickAction,
}: {
  counters: Counters;
  loadState: LoadState;
  onQuickAction: (id: string) => void;
}) {
  return (
    <section className="workspace-panel home-panel home-counters" aria-labelledby="home-counters-title">
      <header className="home-panel-head">
        <p className="panel-kicker">TODAY</p>
        <h2 id="home-counters-title">
          今日工作台 <span className={`load-state ${loadState}`}>{LOAD_TEXT[loadState]}</span>
        </h2>
      </header>
      <div className="counter-grid">
        {COUNTERS.map((counter) => (
          <button
            key={counter.label}
            type="button"
            className="counter-card"
            aria-label={counter.action}
            onClick={() => onQuickAction(counter.route)}
          >
            <span className="counter-label">{counter.label}</span>
            <span className="counter-value">
              {counters[counter.key]}
              <small>{counter.unit}</small>
            </span>
          </button>
        ))}
      </div>
    </section>
  );
}
