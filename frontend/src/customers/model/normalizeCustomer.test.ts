import { describe, expect, it } from "vitest";

import type { CustomerRecord } from "../api/types";
import { demoCustomers } from "./demoCustomers";
import { normalizeCustomer } from "./normalizeCustomer";

const base = demoCustomers()[1];
const complete = { id: "m", summary: "S", originalContent: "O", aiSummary: "A", note: "N" };

function read(extra: Record<string, unknown>): CustomerRecord {
  return normalizeCustomer({ ...base, ...extra } as CustomerRecord);
}

describe("normalizeCustomer", () => {
  it.each<{ name: string; extra: Record<string, unknown>; want: Partial<CustomerRecord> }>([
    { name: "missing pinnedAt", extra: { pinnedAt: undefined }, want: { pinnedAt: "" } },
    { name: "kept pinnedAt", extra: { pinnedAt: "2026-07-01" }, want: { pinnedAt: "2026-07-01" } },
    { name: "missing followUp", extra: { followUp: undefined }, want: { followUp: null } },
    {
      name: "followUp with an empty scheduledAt",
      extra: { followUp: { scheduledAt: "", note: "x", completedAt: "" } },
      want: { followUp: null },
    },
    {
      name: "followUp with only scheduledAt",
      extra: { followUp: { scheduledAt: "2026-08-01T09:00:00.000Z" } },
      want: { followUp: { scheduledAt: "2026-08-01T09:00:00.000Z", note: "", completedAt: "" } },
    },
    {
      name: "followUp drops unknown keys",
      extra: { followUp: { scheduledAt: "s", note: "n", completedAt: "c", extra: 1 } },
      want: { followUp: { scheduledAt: "s", note: "n", completedAt: "c" } },
    },
    {
      name: "missing communications",
      extra: { communications: undefined },
      want: { communications: [] },
    },
    { name: "null communications", extra: { communications: null }, want: { communications: [] } },
    {
      name: "communications that are not a list",
      extra: { communications: { id: "m1" } },
      want: { communications: [] },
    },
    {
      name: "a communication with only a summary",
      extra: { communications: [{ id: "m1", summary: "S" }] },
      want: {
        communications: [{ id: "m1", summary: "S", originalContent: "", aiSummary: "S", note: "" }],
      } as Partial<CustomerRecord>,
    },
    {
      name: "a communication without a summary",
      extra: { communications: [{ id: "m1" }] },
      want: {
        communications: [{ id: "m1", originalContent: "", aiSummary: "", note: "" }],
      } as Partial<CustomerRecord>,
    },
    {
      name: "a complete communication stays",
      extra: { communications: [complete] },
      want: { communications: [complete] } as Partial<CustomerRecord>,
    },
  ])("$name", ({ extra, want }) => {
    expect(read(extra)).toMatchObject(want);
  });

  it("leaves every other field as it is, including unknown ones", () => {
    const record = { ...base, extraField: 5, stage: "不在词表" } as CustomerRecord;
    const normalized = normalizeCustomer(record);
    expect(normalized).toEqual(record);
    expect(normalized).not.toBe(record);
  });

  it("completes a record that has nothing but an id", () => {
    const bare = normalizeCustomer({ id: "bare" } as CustomerRecord);
    expect(bare).toEqual({ id: "bare", pinnedAt: "", followUp: null, communications: [] });
  });

  it("is idempotent", () => {
    const once = read({ communications: [{ id: "m1", summary: "S" }], pinnedAt: undefined });
    expect(normalizeCustomer(once)).toEqual(once);
  });
});
