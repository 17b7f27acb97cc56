import { describe, expect, it } from "vitest";

import type { DocumentRecord } from "../api/types";
import { runExport, type ExportSteps } from "./exportFlow";

const record = (version: number): DocumentRecord => ({
  id: "d1",
  version,
  toolId: "quotation",
  documentNumber: "QT-1",
  customerId: "",
  customerName: "",
  currency: "USD",
  amount: 0,
  status: "草稿",
  payload: "{}",
  createdAt: "t0",
  updatedAt: `t${version}`,
});

// Records each step in order; `fail` names the step that rejects.
function steps(changes: Partial<ExportSteps> & { fail?: string; path?: string } = {}) {
  const log: string[] = [];
  const step = <T>(name: string, value: T) => async () => {
    log.push(name);
    if (changes.fail === name) throw new Error(`${name} refused`);
    return value;
  };
  const all: ExportSteps = {
    format: "pdf",
    existing: record(3),
    needsDraft: false,
    saveDraft: step("draft", record(4)),
    saveFinal: async (basedOn) => {
      log.push(`final on V${basedOn?.version ?? "-"}`);
      if (changes.fail === "final") throw new Error("document was updated in another window; reopen it before saving");
    },
    produce: step("produce", { bytes: new Uint8Array([1, 2, 3]), fileName: "QT-1.pdf", mime: "application/pdf" }),
    saveFile: async (name, mime, base64) => {
      log.push(`file ${name} ${mime} ${base64}`);
      if (changes.fail === "file") throw "";
      return changes.path ?? "/tmp/QT-1.pdf";
    },
    report: (message) => log.push(`» ${message}`),
    ...changes,
  };
  return { all, log };
}

describe("runExport", () => {
  it.each<[string, Parameters<typeof steps>[0], string, string[]]>([
    [
      "unsaved: draft, file, final on the draft",
      { needsDraft: true },
      "exported",
      ["» 正在生成 PDF…", "draft", "produce", "file QT-1.pdf application/pdf AQID", "final on V4", "» PDF 已生成"],
    ],
    [
      "saved: final on the existing record",
      { format: "excel" },
      "exported",
      ["» 正在生成 Excel…", "produce", "file QT-1.pdf application/pdf AQID", "final on V3", "» Excel 已生成"],
    ],
    [
      "cancelled dialog keeps the draft and saves no final",
      { needsDraft: true, path: "" },
      "cancelled",
      ["» 正在生成 PDF…", "draft", "produce", "file QT-1.pdf application/pdf AQID", "» 已取消导出"],
    ],
    [
      "a refused draft stops before the file",
      { needsDraft: true, fail: "draft" },
      "failed",
      ["» 正在生成 PDF…", "draft", "» draft refused"],
    ],
    [
      "a failing producer shows its message",
      { fail: "produce" },
      "failed",
      ["» 正在生成 PDF…", "produce", "» produce refused"],
    ],
    [
      "a failure without text shows the fallback",
      { fail: "file" },
      "failed",
      ["» 正在生成 PDF…", "produce", "file QT-1.pdf application/pdf AQID", "» 导出失败，请重试"],
    ],
    [
      "a refused final save shows the store's message",
      { fail: "final" },
      "failed",
      [
        "» 正在生成 PDF…",
        "produce",
        "file QT-1.pdf application/pdf AQID",
        "final on V3",
        "» document was updated in another window; reopen it before saving",
      ],
    ],
  ])("%s", async (_name, changes, outcome, log) => {
    const run = steps(changes);
    expect(await runExport(run.all)).toBe(outcome);
    expect(run.log).toEqual(log);
  });
});
