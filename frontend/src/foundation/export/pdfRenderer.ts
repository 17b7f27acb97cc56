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
// What each virtual file was given: a font registered once is not decoded again per export.
const registered = new Map<string, string | Uint8Array>();

// A font as the library's font reader returns it. Reading and subsetting a large CJK font is
// most of an export's work, so the reader's result replaces the bytes in the virtual file
// system after the first export, and later exports use it as it is (the library takes a font
// object wherever it takes font bytes).
interface ParsedFont {
  layout: (...args: never[]) => unknown;
}

// The parts of the library's document that say which font object came from which file.
interface RenderedDocument {
  fonts?: Record<string, Record<string, unknown>>;
  fontCache?: Record<string, Record<string, { font?: unknown } | undefined>>;
}

interface SharedFiles {
  sharedVirtualfs?: { writeFileSync: (name: string, content: unknown) => void };
}

const isParsedFont = (value: unknown): value is ParsedFont =>
  typeof value === "object" && value !== null && typeof (value as ParsedFont).layout === "function";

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

// The font objects `document` read from registered files, by file name. Empty when the
// library keeps them elsewhere: exports then stay right, only slower.
function parsedFonts(document: RenderedDocument): Map<string, ParsedFont> {
  const found = new Map<string, ParsedFont>();
  for (const [family, styles] of Object.entries(document.fontCache ?? {})) {
    for (const [style, embedded] of Object.entries(styles)) {
      const file = document.fonts?.[family]?.[style];
      if (typeof file === "string" && registered.has(file) && isParsedFont(embedded?.font)) found.set(file, embedded.font);
    }
  }
  return found;
}

function keepParsedFonts(pdfMake: PdfMake, document: RenderedDocument): void {
  const files = (pdfMake as unknown as SharedFiles).sharedVirtualfs;
  if (!files) return;
  for (const [file, font] of parsedFonts(document)) files.writeFileSync(file, font);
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
  const output = pdfMake.createPdf(definition);
  const document = (await output.getStream()) as unknown as RenderedDocument;
  const buffer = await output.getBuffer();
  keepParsedFonts(pdfMake, document);
  return new Uint8Array(buffer);
}
