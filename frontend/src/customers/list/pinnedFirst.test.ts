import { describe, expect, it } from "vitest";

import { blankCustomer } from "../api/blankCustomer";
import type { CustomerRecord } from "../api/types";
import { pinnedFirst } from "./pinnedFirst";

const pins = (times: Array<string | undefined>): CustomerRecord[] =>
  times.map((pinnedAt, index) => ({ ...blankCustomer(`c${index}`), pinnedAt }) as CustomerRecord);

describe("pinnedFirst", () => {
  it.each<[string, Array<string | undefined>, string[]]>([
    ["nothing pinned keeps the order", ["", "", ""], ["c0", "c1", "c2"]],
    [
      "the most recently pinned on top",
      ["", "2026-07-01T08:00:00.000Z", "", "2026-07-03T08:00:00.000Z", "2026-07-02T08:00:00.000Z"],
      ["c3", "c4", "c1", "c0", "c2"],
    ],
    [
      "equal pin times keep their order",
      ["2026-07-01T08:00:00.000Z", "", "2026-07-01T08:00:00.000Z"],
      ["c0", "c2", "c1"],
    ],
    ["a missing pin time is not pinned", [undefined, "2026-07-01T08:00:00.000Z"], ["c1", "c0"]],
  ])("%s", (_name, times, want) => {
    expect(pinnedFirst(pins(times)).map((c) => c.id)).toEqual(want);
  });
});
