// A new document started from a saved one: a copy of the same kind, or the next stage of the
// deal carrying over the fields the two documents share.
import { newDocumentPayload, proposedDocumentNumber, todayUtc, type DocumentPayload } from "./payload";
import { conversionTargets, type DocumentToolId, type RelationType } from "./tools";

export const DUPLICATE_TARGET_MISMATCH = "Duplicate target must match source tool";
export const UNSUPPORTED_CONVERSION = "Unsupported document conversion";

// What a conversion leaves behind: these keep the target's defaults, the rest is carried over.
const NOT_CONVERTED = [
  "toolId",
  "documentNumber",
  "documentDate",
  "validUntil",
  "referenceNumber",
  "vesselVoyage",
  "bankDetails",
  "contractClauses",
  "margin",
] as const satisfies readonly (keyof DocumentPayload)[];

function converted(source: DocumentPayload, target: DocumentToolId, date: string): DocumentPayload {
  const fresh = newDocumentPayload(target, date);
  const result = structuredClone(source) as unknown as Record<string, unknown>;
  for (const key of NOT_CONVERTED) result[key] = fresh[key];
  return result as unknown as DocumentPayload;
}

export function deriveDocumentPayload(
  source: DocumentPayload,
  targetToolId: DocumentToolId,
  relation: RelationType,
  date: string = todayUtc(),
): DocumentPayload {
  let result: DocumentPayload;
  if (relation === "duplicate") {
    if (targetToolId !== source.toolId) throw new Error(DUPLICATE_TARGET_MISMATCH);
    result = structuredClone(source);
  } else {
    if (relation !== "conversion" || !conversionTargets(source.toolId).includes(targetToolId)) {
      throw new Error(UNSUPPORTED_CONVERSION);
    }
    result = converted(source, targetToolId, date);
  }
  return {
    ...result,
    documentNumber: proposedDocumentNumber(targetToolId, date),
    documentDate: date,
    validUntil: "",
    referenceNumber: "",
  };
}
