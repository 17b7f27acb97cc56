import { Copy } from "lucide-react";

import type { DocumentRecord } from "../api/types";
import type { HistoryCommand } from "./historyCommands";
import { historyRowLabels } from "./historyLabels";

export function HistoryRow(props: {
  record: DocumentRecord;
  onCommand: (record: DocumentRecord, command: HistoryCommand) => void;
}) {
  const { record, onCommand } = props;
  const labels = historyRowLabels(record);
  return (
    <li className="history-row">
      <button
        type="button"
        className="history-open"
        aria-label={`打开 ${labels.key}`}
        onClick={() => onCommand(record, { kind: "open" })}
      >
        <span className="history-names">
          <strong>{labels.number}</strong>
          <span>{labels.customer}</span>
        </span>
        <span className="history-meta">
          <span>{labels.status}</span>
          <span>{labels.version}</span>
        </span>
      </button>
      <div className="history-actions">
        <button
          type="button"
          className="button-ghost"
          aria-label={`复制为新单据 ${labels.key}`}
          title="复制为新单据"
          onClick={() => onCommand(record, { kind: "duplicate" })}
        >
          <Copy size={14} aria-hidden />
        </button>
        {labels.conversions.length > 0 && (
          // Always shows "转为": choosing a target opens it and leaves the menu as it was.
          <select
            aria-label={`转换 ${labels.key}`}
            title="转换为其他单据"
            value=""
            onChange={(event) => {
              const toolId = event.target.value;
              if (toolId) onCommand(record, { kind: "convert", toolId });
            }}
          >
            <option value="">转为</option>
            {labels.conversions.map((choice) => (
              <option key={choice.toolId} value={choice.toolId}>
                {choice.label}
              </option>
            ))}
          </select>
        )}
      </div>
    </li>
  );
}
