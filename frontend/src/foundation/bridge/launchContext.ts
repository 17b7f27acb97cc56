import type { LaunchContext } from "./types";

// The launch context a browser window carries in its address (set by the popup fallbacks).
export function launchContextFromSearch(search: string): LaunchContext {
  const query = new URLSearchParams(search);
  const toolId = query.get("documentTool");
  if (!toolId) {
    return { mode: "main" };
  }
  const context: LaunchContext = { mode: "document", toolId };
  const recordId = query.get("documentRecord");
  if (recordId !== null) {
    context.recordId = recordId;
  }
  const sourceRecordId = query.get("documentSource");
  if (sourceRecordId !== null) {
    context.sourceRecordId = sourceRecordId;
  }
  const relation = query.get("documentRelation");
  if (relation === "duplicate" || relation === "conversion") {
    context.relationType = relation;
  }
  return context;
}
