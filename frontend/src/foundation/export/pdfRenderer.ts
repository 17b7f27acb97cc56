// The one way to pdfmake. The library is large, so it is fetched as its own chunk the first
// time a PDF is made, and only once.
import type { TDocumentDefinitions, TFontDictionary, TVirtualFileSystem } from "pdfmake/interfaces";

type PdfMake = typeof import("pdfmake/build/pdfmake");

export interface PdfFonts {
  vfs: TVirtualFileSystem;
  fonts: TFontDictionary;
}

let loading: Promise<PdfMake> | undefined;

export function loadPdfMake(): Promise<PdfMake> {
  loading ??= import("pdfmake/build/pdfmake").then(
    (module) => ((module as { default?: PdfMake }).default ?? module) as PdfMake,
  );
  return loading;
}

// Lays out `definition` with `fonts` and returns the PDF file's bytes.
export async function renderPdf(definition: TDocumentDefinitions, fonts: PdfFonts): Promise<Uint8Array> {
  const pdfMake = await loadPdfMake();
  pdfMake.addVirtualFileSystem(fonts.vfs);
  pdfMake.setFonts(fonts.fonts);
  const buffer = await pdfMake.createPdf(definition).getBuffer();
  return new Uint8Array(buffer);
}
