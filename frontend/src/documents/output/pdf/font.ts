// The PDF's only font, Noto Sans CJK SC, served beside the interface. It is fetched once per
// window; a failed fetch is forgotten so that the next export tries again.
import type { PdfFonts } from "../../../foundation/export/pdfRenderer";

export const CJK_FONT_URL = "/assets/NotoSansCJKsc-Regular.otf";
export const CJK_FONT_FILE = "NotoSansCJKsc-Regular.otf";
export const PDF_FONT_FAMILY = "NotoSansSC";

export const fontFailure = (detail: string | number) => `中文字体加载失败：HTTP ${detail}`;

type Fetch = (url: string) => Promise<Pick<Response, "ok" | "status" | "arrayBuffer">>;

let fetching: Promise<Uint8Array> | undefined;

async function fetchFont(fetcher: Fetch): Promise<Uint8Array> {
  let response;
  try {
    response = await fetcher(CJK_FONT_URL);
  } catch (error) {
    // No HTTP status at all: the network layer's own words stand in for it.
    throw new Error(fontFailure(error instanceof Error ? error.message : String(error)));
  }
  if (!response.ok) throw new Error(fontFailure(response.status));
  return new Uint8Array(await response.arrayBuffer());
}

export function loadCjkFont(fetcher: Fetch = (url) => fetch(url)): Promise<Uint8Array> {
  if (!fetching) {
    const attempt = fetchFont(fetcher);
    fetching = attempt;
    attempt.catch(() => {
      if (fetching === attempt) fetching = undefined;
    });
  }
  return fetching;
}

// For tests: the next load fetches again.
export function forgetCjkFont(): void {
  fetching = undefined;
}

// One file for every style: the family prints bold and italic text with the regular face.
export function pdfFonts(font: Uint8Array): PdfFonts {
  const file = CJK_FONT_FILE;
  return {
    vfs: { [file]: font },
    fonts: { [PDF_FONT_FAMILY]: { normal: file, bold: file, italics: file, bolditalics: file } },
  };
}
