// A list a page reads from the host and then changes with what the host confirmed (a saved or
// deleted record). A read still on its way when such a change lands was answered from the
// list before it, so its answer would undo the change: it is dropped and the list read again.
// Of reads that overlap, only the newest one's answer is applied.
import { replyOrder } from "./replyOrder";

export interface LatestLoad {
  // Reads afresh; reads under way are outdated.
  load: () => void;
  // The page applied a confirmed change to its list.
  changed: () => void;
  // The page was left: answers still on their way are dropped.
  stop: () => void;
}

// `run` reads and applies the answer only when `accept()` says so, calling it once.
export function latestLoad(run: (accept: () => boolean) => Promise<unknown>): LatestLoad {
  const replies = replyOrder();
  // The newest read while it is on its way, else 0.
  let underWay = 0;

  const load = () => {
    const ticket = replies.replace();
    underWay = ticket;
    const settled = () => {
      if (underWay === ticket) underWay = 0;
    };
    run(() => replies.accept(ticket)).then(settled, settled);
  };

  return {
    load,
    changed() {
      if (underWay !== 0) load();
    },
    stop() {
      replies.outdate();
      underWay = 0;
    },
  };
}
