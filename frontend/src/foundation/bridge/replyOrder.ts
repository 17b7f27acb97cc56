// Host replies can arrive late and out of order. Each call takes a number as it is sent; a
// reply is applied only when it is newer than the last reply applied and than the last time
// the calls under way were outdated (the user changed the value locally, a newer request
// replaced them, or the page was left). So a late reply never undoes what the user did after
// its call was sent, and an older reply never replaces a newer one.
export interface ReplyOrder {
  // The number of a call about to be sent; replies to calls already under way still count
  // until a newer one is applied.
  send(): number;
  // The number of a call that replaces every call under way: their replies are dropped.
  replace(): number;
  // Replies to every call sent so far are dropped.
  outdate(): void;
  // Whether the reply to call `ticket` may be applied. Applying it drops the replies of every
  // call sent before it.
  accept(ticket: number): boolean;
}

export function replyOrder(): ReplyOrder {
  let sent = 0;
  // Replies to calls numbered up to here are dropped.
  let floor = 0;
  const outdate = () => {
    floor = sent;
  };
  return {
    send: () => ++sent,
    replace() {
      outdate();
      return ++sent;
    },
    outdate,
    accept(ticket) {
      if (ticket <= floor || ticket > sent) return false;
      floor = ticket;
      return true;
    },
  };
}

// Runs `call` as a call that replaces those under way. Resolves with its answer, or with null
// when the answer came after the calls were outdated; a failure rejects only while it counts.
export async function newestAnswer<T>(order: ReplyOrder, call: () => Promise<T>): Promise<{ answer: T } | null> {
  const ticket = order.replace();
  let answer: T;
  try {
    answer = await call();
  } catch (error) {
    if (order.accept(ticket)) throw error;
    return null;
  }
  return order.accept(ticket) ? { answer } : null;
}
