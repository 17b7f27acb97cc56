import { Flame } from "lucide-react";
import { memo } from "react";

import type { CustomerRecord } from "../api/types";
import { customerDisplayName } from "../model/displayName";
import { todayActions } from "../list/todayActions";

export const TodayActions = memo(function TodayActions(props: {
  customers: readonly CustomerRecord[];
  onOpen: (id: string) => void;
}) {
  const urgent = todayActions(props.customers);
  return (
    <aside className="today-actions" aria-labelledby="today-actions-title">
      <p className="panel-kicker">TODAY ACTIONS</p>
      <h2 id="today-actions-title">今日行动</h2>
      {urgent.length === 0 ? (
        <p className="panel-empty">今天没有紧急跟进</p>
      ) : (
        <ul>
          {urgent.map((customer) => (
            <li key={customer.id}>
              <button type="button" onClick={() => props.onOpen(customer.id)}>
                <Flame size={13} aria-hidden="true" />
                <span className="today-name">{customerDisplayName(customer)}</span>
                <span className="today-detail">{`${customer.followUpPriority} · ${customer.nextFollowUpLabel}`}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </aside>
  );
});
