// The one way to pdfmake. The library is large, so it is fetched as its own chunk the first
// time a PDF is made, and only once.
import type { CustomTableLayout, TDocumentDefinitions, TFontDictionary } from "pdfmake/interfaces";

type PdfMake = typeof import("pdfmake/build/pdfmake");

// File contents by name: Base64 text, or the bytes themselves (no encoding round trip).
export type PdfFileSystem = Record<string, string | Uint8Array>;

export interface PdfFonts {
  vfs: PdfFileSystem;
  fonts: TFontDictionary;
}

let loading: Promise<PdfMake> | undefined;
// What each virtual file holds now: a font registered once is not decoded again per export.
const registered = new Map<string, string | Uint8Array>();

// Documents carry their pictures inline: the library never reaches for a URL or a local file.
function refuseOutsideResources(pdfMake: PdfMake): PdfMake {
  pdfMake.setUrlAccessPolicy(() => false);
  (pdfMake as unknown as { localAccessPolicy: () => boolean }).localAccessPolicy = () => false;
  return pdfMake;
}

export function loadPdfMake(): Promise<PdfMake> {
  loading ??= import("pdfmake/build/pdfmake").then((module) =>
    refuseOutsideResources(((module as { default?: PdfMake }).default ?? module) as PdfMake),
  );
  return loading;
}

function register(pdfMake: PdfMake, vfs: PdfFileSystem): void {
  for (const [name, content] of Object.entries(vfs)) {
    if (registered.get(name) === content) continue;
    // pdfmake copies bytes given as an object's data and decodes text as Base64.
    const entry = typeof content === "string" ? content : { data: content, encoding: "binary" };
    pdfMake.addVirtualFileSystem({ [name]: entry } as unknown as Record<string, string>);
    registered.set(name, content);
  }
}

// Lays out `definition` with `fonts` and the named table `layouts`, and returns the PDF
// file's bytes.
export async function renderPdf(
  definition: TDocumentDefinitions,
  fonts: PdfFonts,
  layouts: Record<string, CustomTableLayout> = {},
): Promise<Uint8Array> {
  const pdfMake = await loadPdfMake();
  register(pdfMake, fonts.vfs);
  pdfMake.setFonts(fonts.fonts);
  pdfMake.setTableLayouts(layouts);
  const buffer = await pdfMake.createPdf(definition).getBuffer();
  return new Uint8Array(buffer);
}
