import { startTransition, useEffect, useRef, useState } from "react";

// `value`, handed on only after the browser has painted the frame that showed its change, as a
// transition: slow work that follows it never delays that frame. Changes made before the hand-on
// are merged into it, so fast typing cannot keep the follower waiting.
export function useValueAfterPaint<T>(value: T): T {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  const pending = useRef<{ frame: number; timer: number } | null>(null);

  useEffect(() => {
    latest.current = value;
    if (pending.current || Object.is(value, shown)) return;
    const handles = { frame: 0, timer: 0 };
    pending.current = handles;
    handles.frame = requestAnimationFrame(() => {
      // A task queued from the frame callback runs once that frame has been produced.
      handles.timer = window.setTimeout(() => {
        pending.current = null;
        startTransition(() => setShown(latest.current));
      });
    });
  }, [value, shown]);

  useEffect(
    () => () => {
      if (!pending.current) return;
      cancelAnimationFrame(pending.current.frame);
      clearTimeout(pending.current.timer);
      pending.current = null;
    },
    [],
  );

  return shown;
}
