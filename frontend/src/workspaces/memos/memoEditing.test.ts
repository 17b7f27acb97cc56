import { describe, expect, it } from "vitest";

import { testMemo as memo } from "./memo.fixture";
import {
  chooseFilter,
  closeDetail,
  deleteCurrent,
  editMemo,
  editTags,
  openMemoPage,
  selectedMemo,
  selectMemo,
  startDraft,
  toggleCompleted,
} from "./memoEditing";

const T0 = new Date("2026-12-15T08:00:00.000Z");
const T1 = new Date("2026-12-15T08:01:00.000Z");

describe("a new memo", () => {
  it("stays a draft while its content is blank", () => {
    const page = editMemo(startDraft(openMemoPage([memo("old")]), T0), { content: "  " }, T1);
    expect(page.memos.map((m) => m.id)).toEqual(["old"]);
    expect(page.draft?.content).toBe("  ");
    expect(page.draft?.updatedAt).toBe(T1.toISOString());
  });

  it("joins the list at the front with its first non-blank character", () => {
    const draft = startDraft(openMemoPage([memo("old")]), T0);
    const page = editMemo(draft, { content: "a" }, T1);
    expect(page.draft).toBeNull();
    expect(page.memos.map((m) => m.content)).toEqual(["a", "备忘 old"]);
    expect(page.selectedId).toBe(page.memos[0].id);
    expect(page.memos[0].createdAt).toBe(T0.toISOString());
  });

  it("stays in the list when its content is emptied again", () => {
    const added = editMemo(startDraft(openMemoPage([]), T0), { content: "a" }, T1);
    const page = editMemo(added, { content: "" }, T1);
    expect(page.memos).toHaveLength(1);
    expect(page.memos[0].content).toBe("");
  });

  it("keeps what was set before the content", () => {
    let page = startDraft(openMemoPage([]), T0);
    page = editMemo(page, { dueDate: "2026-12-20", customer: "Atlas" }, T1);
    page = editTags(page, "客户，紧急", T1);
    page = editMemo(page, { content: "报价" }, T1);
    expect(page.memos[0]).toMatchObject({ content: "报价", dueDate: "2026-12-20", customer: "Atlas", tags: ["客户", "紧急"] });
    expect(page.tagsText).toBe("客户，紧急");
  });

  it.each([
    { name: "closing the pane", leave: closeDetail },
    { name: "choosing another memo", leave: (p: ReturnType<typeof openMemoPage>) => selectMemo(p, "old") },
    { name: "starting another draft", leave: (p: ReturnType<typeof openMemoPage>) => startDraft(p, T1) },
    { name: "deleting it", leave: deleteCurrent },
  ])("a blank draft is lost on $name", ({ leave }) => {
    const page = leave(startDraft(openMemoPage([memo("old")]), T0));
    expect(page.memos.map((m) => m.id)).toEqual(["old"]);
    expect(page.draft?.content ?? "").toBe("");
  });

  it("a draft survives choosing a filter, which clears the selection", () => {
    const page = chooseFilter(startDraft(chooseFilter(openMemoPage([]), "completed"), T0), "pending");
    expect(page.draft).not.toBeNull();
    expect(page.filter).toBe("pending");
  });

  it("starting a draft shows all memos and clears the selection", () => {
    const selected = selectMemo(chooseFilter(openMemoPage([memo("old")]), "completed"), "old");
    const page = startDraft(selected, T0);
    expect(page).toMatchObject({ filter: "all", selectedId: null, tagsText: "" });
  });
});

describe("editing a memo", () => {
  it("fills the tags field with its tags", () => {
    const page = selectMemo(openMemoPage([memo("a", { tags: ["客户", "紧急"] })]), "a");
    expect(page.tagsText).toBe("客户, 紧急");
    expect(selectedMemo(page)?.id).toBe("a");
  });

  it("changes only the selected memo", () => {
    const page = editMemo(selectMemo(openMemoPage([memo("a"), memo("b")]), "b"), { customer: "Orion" }, T1);
    expect(page.memos.map((m) => m.customer)).toEqual(["", "Orion"]);
    expect(page.memos[1].updatedAt).toBe(T1.toISOString());
  });

  it("toggles completion both ways", () => {
    const done = toggleCompleted(openMemoPage([memo("a")]), "a", T1);
    expect(done.memos[0].completed).toBe(true);
    expect(toggleCompleted(done, "a", T1).memos[0].completed).toBe(false);
  });

  it("deletes the selected memo at once", () => {
    const page = deleteCurrent(selectMemo(openMemoPage([memo("a"), memo("b")]), "a"));
    expect(page.memos.map((m) => m.id)).toEqual(["b"]);
    expect(page).toMatchObject({ selectedId: null, tagsText: "" });
  });
});
