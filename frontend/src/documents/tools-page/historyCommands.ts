// The row actions of the history: each clears the last message and shows its own failure.
import { failureText } from "../../foundation/bridge/errorText";
import type { DocumentRecord } from "../api/types";
import { DERIVE_FAILED, OPEN_FAILED, type HistoryAction } from "./historyState";

export interface DocumentWindows {
  openRecord: (id: string) => Promise<void>;
  openDerivative: (sourceId: string, toolId: string, relation: string) => Promise<void>;
}

export type HistoryCommand =
  | { kind: "open" }
  | { kind: "duplicate" }
  | { kind: "convert"; toolId: string };

export async function runHistoryCommand(
  record: DocumentRecord,
  command: HistoryCommand,
  windows: DocumentWindows,
  dispatch: (action: HistoryAction) => void,
): Promise<void> {
  dispatch({ type: "action-started" });
  try {
    if (command.kind === "open") await windows.openRecord(record.id);
    else if (command.kind === "duplicate")
      await windows.openDerivative(record.id, record.toolId, "duplicate");
    else await windows.openDerivative(record.id, command.toolId, "conversion");
  } catch (error) {
    const fallback = command.kind === "open" ? OPEN_FAILED : DERIVE_FAILED;
    dispatch({ type: "action-failed", message: failureText(error, fallback) });
  }
}
