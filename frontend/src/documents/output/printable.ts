// The payload's texts as they are printed: composed (NFC, so that Hangul typed as conjoining
// jamo prints as the syllables the PDF font has), invisible marks dropped, pictures left alone.
import type { DocumentPayload } from "../model/payload";
import { withoutInvisibleMarks } from "./pdf/glyphCoverage";

const NOT_PRINTED = new Set(["logoDataUrl", "imageDataUrl", "customerId", "productId", "id", "toolId", "language"]);

function mapTexts(value: unknown, map: (text: string) => string, key = ""): unknown {
  if (NOT_PRINTED.has(key)) return value;
  if (typeof value === "string") return map(value);
  if (Array.isArray(value)) return value.map((element) => mapTexts(element, map));
  if (value && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, mapTexts(v, map, k)]));
  }
  return value;
}

export function printableDocument(document: DocumentPayload): DocumentPayload {
  return mapTexts(document, (text) => withoutInvisibleMarks(text).normalize("NFC")) as DocumentPayload;
}
