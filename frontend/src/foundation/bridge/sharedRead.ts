// One read handed to every caller that asks while it is under way: two pages opening at once
// get one copy of a large list instead of two, read and decoded one after the other.
// `forget` ends the sharing: the writes call it before they start, so a read asked for once
// a write has begun never gets an answer read before that write.
export interface SharedRead<T> {
  read: () => Promise<T>;
  forget: () => void;
}

export function sharedRead<T>(start: () => Promise<T>): SharedRead<T> {
  let underWay: Promise<T> | undefined;
  return {
    read() {
      if (underWay) return underWay;
      const started = start();
      underWay = started;
      const done = () => {
        if (underWay === started) underWay = undefined;
      };
      started.then(done, done);
      return started;
    },
    forget() {
      underWay = undefined;
    },
  };
}
