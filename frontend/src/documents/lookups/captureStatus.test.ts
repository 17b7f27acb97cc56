import { describe, expect, it } from "vitest";

import { capturedStatus, captureButtonLabel, failedCapture, idleCapture, savingCapture, type CaptureStatus } from "./captureStatus";

const never = idleCapture();
const once: CaptureStatus = { ...idleCapture(), capturedOnce: true };

describe("capture status", () => {
  it.each([
    [{ kind: "created" as const, includedQuote: true }, "created", "已存入客户及报价记录"],
    [{ kind: "updated" as const, includedQuote: true }, "updated", "已存入客户及报价记录"],
    [{ kind: "created" as const, includedQuote: false }, "created", "已新增到客户库"],
    [{ kind: "updated" as const, includedQuote: false }, "updated", "已更新客户资料"],
  ])("%o gives %s with %s", (result, state, message) => {
    expect(capturedStatus(result)).toEqual({ state, message, capturedOnce: true });
  });

  it.each([
    [new Error("请先填写买方公司名称"), "请先填写买方公司名称"],
    [new Error("  "), "客户资料保存失败，请重试"],
    [undefined, "客户资料保存失败，请重试"],
  ])("a failure (%s) reads %s and keeps the flag", (error, message) => {
    expect(failedCapture(once, error)).toEqual({ state: "error", message, capturedOnce: true });
  });

  it.each<[CaptureStatus, boolean, string]>([
    [never, true, "存入客户及报价记录 / Save Customer & Quote"],
    [never, false, "存入客户库 / Save Customer"],
    [savingCapture(once), true, "保存中…"],
    [once, true, "更新客户及报价记录 / Update"],
    [once, false, "更新客户资料 / Update"],
    [capturedStatus({ kind: "created", includedQuote: false }), false, "存入客户库 / Save Customer"],
    [failedCapture(once, new Error("x")), true, "存入客户及报价记录 / Save Customer & Quote"],
  ])("label of %o (quotation %s) is %s", (status, quotation, label) => {
    expect(captureButtonLabel(status, quotation)).toBe(label);
  });
});
