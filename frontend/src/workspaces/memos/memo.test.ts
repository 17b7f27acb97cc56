import { describe, expect, it } from "vitest";

import { memosFromStored, splitTags, type Memo } from "./memo";
import { testMemo as memo } from "./memo.fixture";

const without = (item: Memo, field: keyof Memo) => {
  const copy: Record<string, unknown> = { ...item };
  delete copy[field];
  return copy;
};

describe("reading stored memos", () => {
  it.each([
    { name: "nothing stored", value: undefined },
    { name: "not an object", value: "memos" },
    { name: "version 2", value: { version: 2, items: [memo("a")] } },
    { name: "version as text", value: { version: "1", items: [memo("a")] } },
    { name: "items not a list", value: { version: 1, items: { a: memo("a") } } },
    { name: "no items", value: { version: 1 } },
  ])("$name reads as no memos", ({ value }) => {
    expect(memosFromStored(value)).toEqual([]);
  });

  it("drops only the broken items and keeps the order of the rest", () => {
    const stored = {
      version: 1,
      items: [
        memo("a"),
        without(memo("no-tags"), "tags"),
        memo("b", { completed: true, tags: ["客户"] }),
        { ...memo("bad-completed"), completed: "yes" },
        { ...memo("bad-tag"), tags: ["ok", 3] },
        { ...memo("bad-due"), dueDate: null },
        null,
        "text",
        memo("a", { content: "second with a used id" }),
        memo("c", { dueDate: "2026-12-24" }),
      ],
    };
    expect(memosFromStored(stored).map((m) => m.id)).toEqual(["a", "b", "c"]);
    expect(memosFromStored(stored)[0].content).toBe("备忘 a");
  });

  it("keeps a memo's own fields only", () => {
    const stored = { version: 1, items: [{ ...memo("a"), extra: "x" }] };
    expect(memosFromStored(stored)).toEqual([memo("a")]);
  });
});

describe("tags", () => {
  it.each([
    { text: "客户，紧急, ,VIP", tags: ["客户", "紧急", "VIP"] },
    { text: "", tags: [] },
    { text: " , ，", tags: [] },
    { text: "A,B", tags: ["A", "B"] },
    { text: " 样品 ", tags: ["样品"] },
  ])("'$text'", ({ text, tags }) => {
    expect(splitTags(text)).toEqual(tags);
  });
});
