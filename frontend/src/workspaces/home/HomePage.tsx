import { FollowUpPanel } from "./FollowUpPanel";
import { homeCounters } from "./dashboard";
import { HomeCounters } from "./HomeCounters";
import { QuickCreate } from "./QuickCreate";
import { RatesPanel } from "./RatesPanel";
import { useExchangeRates } from "./useExchangeRates";
import { useHomeCustomers } from "./useHomeCustomers";
import { useNow } from "./useNow";
import { WorldClocks } from "./WorldClocks";
import "../../foundation/layout/workspace.css";
import "./home.css";

// The first page of the main window. Its timers run only while it is shown; opening it again
// reloads customers and rates.
export function HomePage({ onQuickAction }: { onQuickAction: (id: string) => void }) {
  const now = useNow();
  const home = useHomeCustomers();
  const rates = useExchangeRates();
  return (
    <div className="workspace-page home-page">
      <h1 className="visually-hidden">主页</h1>
      <div className="home-top">
        <WorldClocks now={now} />
        <HomeCounters
          counters={homeCounters(home.customers, now)}
          loadState={home.loadState}
          onQuickAction={onQuickAction}
        />
      </div>
      <div className="home-middle">
        <FollowUpPanel home={home} />
        <RatesPanel rates={rates} />
      </div>
      <QuickCreate onQuickAction={onQuickAction} />
    </div>
  );
}
