// A value the user sets and the host keeps (a window switch). Each change shows at once; the
// host gets one write at a time, and of the values set while a write is under way only the
// newest is written once it answers, so the host ends where the user left the switch even when
// it runs calls side by side. Only the newest value's outcome is reported. A value read from the
// host counts only when nothing was set since the read was sent, nor is still being written.
import { replyOrder } from "./replyOrder";

export interface HostValueEvents<T> {
  // The value the page shows from now on.
  show: (value: T) => void;
  // The host took the newest value.
  done: (value: T) => void;
  // The host refused the newest value; `kept`, the value it last took, is shown again.
  failed: (kept: T, error: unknown) => void;
}

export interface HostValue<T> {
  set: (value: T) => void;
  // Called as a read of the host's value is sent; returns what takes its answer.
  read: () => (answer: T) => void;
}

type Outcome = { ok: true } | { ok: false; error: unknown };

export function hostValue<T>(
  initial: T,
  write: (value: T) => Promise<void>,
  events: HostValueEvents<T>,
): HostValue<T> {
  const reads = replyOrder();
  let kept = initial;
  let writing = false;
  let queued: { value: T } | null = null;

  const settle = (value: T, outcome: Outcome) => {
    if (queued) {
      const next = queued.value;
      queued = null;
      void start(next);
    } else if (outcome.ok) {
      events.done(value);
    } else {
      events.show(kept);
      events.failed(kept, outcome.error);
    }
  };

  const start = async (value: T) => {
    writing = true;
    let outcome: Outcome = { ok: true };
    try {
      await write(value);
      kept = value;
    } catch (error) {
      outcome = { ok: false, error };
    }
    writing = false;
    settle(value, outcome);
  };

  return {
    set(value) {
      reads.outdate();
      events.show(value);
      if (writing) queued = { value };
      else void start(value);
    },
    read() {
      const ticket = reads.send();
      return (answer) => {
        if (writing || !reads.accept(ticket)) return;
        kept = answer;
        events.show(answer);
      };
    },
  };
}
