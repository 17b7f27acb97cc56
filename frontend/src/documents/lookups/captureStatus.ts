// The buyer column's capture button: its state, message and label.
import { failureText } from "../../foundation/bridge/errorText";
import type { BuyerCapture } from "../model/captureBuyer";

export type CaptureState = "idle" | "saving" | "created" | "updated" | "error";

export interface CaptureStatus {
  state: CaptureState;
  message: string;
  // Set by the first successful capture in the window; never cleared.
  capturedOnce: boolean;
}

export const CAPTURE_FAILED = "客户资料保存失败，请重试";
export const CAPTURE_SAVING_LABEL = "保存中…";

export function idleCapture(previous?: CaptureStatus): CaptureStatus {
  return { state: "idle", message: "", capturedOnce: previous?.capturedOnce ?? false };
}

export function savingCapture(previous: CaptureStatus): CaptureStatus {
  return { ...previous, state: "saving", message: "" };
}

export function capturedStatus(result: Pick<BuyerCapture, "kind" | "includedQuote">): CaptureStatus {
  const message = result.includedQuote
    ? "已存入客户及报价记录"
    : result.kind === "created"
      ? "已新增到客户库"
      : "已更新客户资料";
  return { state: result.kind, message, capturedOnce: true };
}

export function failedCapture(previous: CaptureStatus, error: unknown): CaptureStatus {
  return { ...previous, state: "error", message: failureText(error, CAPTURE_FAILED) };
}

// The button's accessible name, whatever it reads.
export function captureButtonName(quotation: boolean): string {
  return quotation ? "存入客户及报价记录 / Save Customer & Quote" : "存入客户库 / Save Customer";
}

export function captureButtonLabel(status: CaptureStatus, quotation: boolean): string {
  if (status.state === "saving") return CAPTURE_SAVING_LABEL;
  if (status.capturedOnce && status.state === "idle") {
    return quotation ? "更新客户及报价记录 / Update" : "更新客户资料 / Update";
  }
  return captureButtonName(quotation);
}
