import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { DocumentRecord } from "../api/types";
import { createHistoryRefresher, HISTORY_REFRESH_MS, type RefreshEnvironment } from "./historyRefresh";
import type { HistoryAction } from "./historyState";
import { historyRecords } from "./testing/historyRecords";

class FakeDocument extends EventTarget {
  visibilityState = "visible";
  show(state: "visible" | "hidden") {
    this.visibilityState = state;
    this.dispatchEvent(new Event("visibilitychange"));
  }
}

interface Pending {
  resolve: (records: DocumentRecord[]) => void;
  reject: (error: unknown) => void;
}

let calls: Pending[];
let actions: HistoryAction[];
let page: EventTarget;
let doc: FakeDocument;

function setUp() {
  const env: RefreshEnvironment = {
    window: page,
    document: doc,
    setInterval: (tick, ms) => setInterval(tick, ms),
    clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
  };
  const list = () =>
    new Promise<DocumentRecord[]>((resolve, reject) => calls.push({ resolve, reject }));
  return createHistoryRefresher(list, (action) => actions.push(action), env);
}

const kinds = () => actions.filter((a) => a.type === "load-started").map((a) => a.kind);

async function answer(records: DocumentRecord[] = historyRecords(2)) {
  calls.at(-1)!.resolve(records);
  await vi.advanceTimersByTimeAsync(0);
}

beforeEach(() => {
  vi.useFakeTimers();
  calls = [];
  actions = [];
  page = new EventTarget();
  doc = new FakeDocument();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("history refresh", () => {
  it("loads at start and then every 3 s", async () => {
    const refresher = setUp();
    refresher.start();
    expect(kinds()).toEqual(["initial"]);
    await answer();
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS - 1);
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(kinds()).toEqual(["initial", "timer"]);
    await answer();
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS);
    expect(kinds()).toEqual(["initial", "timer", "timer"]);
    refresher.stop();
  });

  it("skips every load that would start while one runs", async () => {
    const refresher = setUp();
    refresher.start();
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS * 3);
    page.dispatchEvent(new Event("focus"));
    await expect(refresher.load("refresh")).resolves.toBe(false);
    expect(calls).toHaveLength(1);
    await answer();
    page.dispatchEvent(new Event("focus"));
    expect(kinds()).toEqual(["initial", "focus"]);
    refresher.stop();
  });

  it("loads when the window gains focus", async () => {
    const refresher = setUp();
    refresher.start();
    await answer();
    page.dispatchEvent(new Event("focus"));
    await answer(historyRecords(5));
    expect(actions.at(-1)).toEqual({ type: "loaded", kind: "focus", records: historyRecords(5) });
    refresher.stop();
  });

  it("stops its timer while the page is hidden and takes it up again", async () => {
    const refresher = setUp();
    refresher.start();
    await answer();
    doc.show("hidden");
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS * 4);
    expect(calls).toHaveLength(1);
    doc.show("visible");
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS);
    expect(kinds()).toEqual(["initial", "timer"]);
    refresher.stop();
  });

  it("does nothing once stopped, not even with an answer still on its way", async () => {
    const refresher = setUp();
    refresher.start();
    refresher.stop();
    await answer();
    page.dispatchEvent(new Event("focus"));
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS * 2);
    expect(calls).toHaveLength(1);
    expect(actions).toEqual([{ type: "load-started", kind: "initial" }]);
  });

  it.each([
    [new Error("list documents: database is locked"), "list documents: database is locked"],
    [new Error(""), "记录加载失败"],
    [undefined, "记录加载失败"],
  ])("a failed load reports %s", async (error, message) => {
    const refresher = setUp();
    refresher.start();
    calls[0]!.reject(error);
    await vi.advanceTimersByTimeAsync(0);
    expect(actions.at(-1)).toEqual({ type: "load-failed", message });
    await vi.advanceTimersByTimeAsync(HISTORY_REFRESH_MS);
    expect(kinds()).toEqual(["initial", "timer"]);
    refresher.stop();
  });
});
