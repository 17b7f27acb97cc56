// PDF of a document: the library and the font load side by side (each once per window), then
// the page is laid out and rendered.
import { loadPdfMake, renderPdf } from "../../../foundation/export/pdfRenderer";
import type { DocumentPayload } from "../../model/payload";
import { checkPictures, presentPictures } from "../pictures";
import { printableDocument } from "../printable";
import { documentDefinition } from "./documentDefinition";
import { loadCjkFont, pdfFonts } from "./font";
import { glyphCoverage, missingCharacters, type GlyphCoverage } from "./glyphCoverage";
import { TABLE_LAYOUTS } from "./layout";

export const PDF_MIME = "application/pdf";

const coverages = new WeakMap<Uint8Array, GlyphCoverage>();

function coverageOf(font: Uint8Array): GlyphCoverage {
  let coverage = coverages.get(font);
  if (!coverage) coverages.set(font, (coverage = glyphCoverage(font)));
  return coverage;
}

// Every text a page description prints: "text" members and the plain strings of tables and
// stacks (column widths are no text).
export function definitionTexts(content: unknown, texts: string[] = []): string[] {
  if (typeof content === "string") texts.push(content);
  else if (Array.isArray(content)) for (const element of content) definitionTexts(element, texts);
  else if (content && typeof content === "object") {
    for (const [key, value] of Object.entries(content)) {
      if (key === "text" || key === "stack" || key === "body" || key === "table" || key === "columns") definitionTexts(value, texts);
    }
  }
  return texts;
}

export const unprintableMessage = (characters: readonly string[]) =>
  `PDF 字体无法显示这些字符：${characters.slice(0, 12).join(" ")}。请删除或改写这些文字，或改用 Excel 导出。`;

// The PDF file's bytes. Fails with a message naming what cannot be printed: a picture the
// library cannot embed, or characters the font has no glyph for.
export async function documentPdfBytes(document: DocumentPayload): Promise<Uint8Array> {
  const [font] = await Promise.all([loadCjkFont(), loadPdfMake()]);
  const printable = printableDocument(document);
  const lines = printable.toolId === "margin-guard" ? printable.items.slice(0, 1) : printable.items;
  checkPictures(presentPictures({ logoDataUrl: printable.logoDataUrl, items: lines }), ["png", "jpeg"], "PDF");
  const definition = documentDefinition(printable);
  const missing = missingCharacters(definitionTexts(definition.content), coverageOf(font));
  if (missing.length > 0) throw new Error(unprintableMessage(missing));
  return renderPdf(definition, pdfFonts(font), TABLE_LAYOUTS);
}
