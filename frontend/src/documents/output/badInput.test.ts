// Input a file cannot carry stops the export with a message that names it; nothing is
// written and the document stays as it was.
import { beforeAll, describe, expect, it } from "vitest";

import type { DocumentPayload } from "../model/payload";
import { documentPdfBytes } from "./pdf/exportPdf";
import { loadCjkFont } from "./pdf/font";
import { fontFetch } from "./testing/fontFile";
import { line, PNG_DATA_URL, sampleDocument } from "./testing/samples";
import { documentWorkbookBytes } from "./workbook/exportWorkbook";

beforeAll(async () => {
  await loadCjkFont(fontFetch());
});

const GIF_DATA_URL = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAUwAOw==";

const withLinePicture = (dataUrl: string, index = 0): DocumentPayload => {
  const document = sampleDocument("quotation", 2);
  document.items[index] = { ...document.items[index], imageDataUrl: dataUrl };
  return document;
};

describe("pictures a file cannot carry", () => {
  it.each<[string, DocumentPayload, RegExp | undefined, RegExp | undefined]>([
    ["bytes that are no picture", withLinePicture("data:image/png;base64,AAAAAAAAAAAA", 1), /^第 2 行产品图片无法写入 PDF 文件，请重新上传图片$/, /^第 2 行产品图片无法写入 Excel 文件/],
    ["text that is no data URL", withLinePicture("not a picture"), /^第 1 行产品图片无法写入 PDF/, /^第 1 行产品图片无法写入 Excel/],
    ["an address instead of the picture", withLinePicture("http://127.0.0.1:9/p.png"), /^第 1 行产品图片/, /^第 1 行产品图片/],
    ["a logo that is no picture", { ...sampleDocument("quotation"), logoDataUrl: "data:image/png;base64,////" }, /^Logo 图片无法写入 PDF/, /^Logo 图片无法写入 Excel/],
    ["a GIF, which the workbook takes and the PDF does not", withLinePicture(GIF_DATA_URL), /^第 1 行产品图片无法写入 PDF/, undefined],
    ["a picture labelled JPEG that is a PNG", withLinePicture(PNG_DATA_URL.replace("image/png", "image/jpeg")), undefined, undefined],
  ])("%s", async (_name, document, pdfError, workbookError) => {
    const pdf = documentPdfBytes(document);
    if (pdfError) await expect(pdf).rejects.toThrow(pdfError);
    else expect((await pdf).length).toBeGreaterThan(1000);
    const workbook = documentWorkbookBytes(document);
    if (workbookError) await expect(workbook).rejects.toThrow(workbookError);
    else expect((await workbook).length).toBeGreaterThan(1000);
  }, 120_000);

  it("leaves the pictures of the other lines of a margin guard alone", async () => {
    const document = sampleDocument("margin-guard", 1, { items: [line(1), { ...line(2), imageDataUrl: "broken" }] });
    await expect(documentWorkbookBytes(document)).resolves.toBeInstanceOf(Uint8Array);
  });
});

describe("characters the PDF font cannot draw", () => {
  it.each<[string, Partial<DocumentPayload>, string[]]>([
    ["Arabic and an emoji in the buyer", { buyer: { ...sampleDocument("quotation").buyer, company: "شركة 🚢" } }, ["ش", "ر", "ك", "ة", "🚢"]],
    ["Hebrew in the notes", { notes: "שלום" }, ["ש", "ל", "ו", "ם"]],
    ["an emoji in a product name", { items: [{ ...line(1), nameEn: "Bottle 😀" }] }, ["😀"]],
    ["archaic Hangul, which composes to no syllable", { notes: "\u1100\u119E" }, ["\u1100", "\u119E"]],
  ])("%s are named", async (_name, overrides, characters) => {
    await expect(documentPdfBytes(sampleDocument("quotation", 1, overrides))).rejects.toThrow(
      `PDF 字体无法显示这些字符：${characters.join(" ")}。请删除或改写这些文字，或改用 Excel 导出。`,
    );
  });

  it("prints Hangul typed as conjoining jamo as its syllables", async () => {
    const buyer = { ...sampleDocument("quotation").buyer, company: "한국 무역".normalize("NFD") };
    await expect(documentPdfBytes(sampleDocument("quotation", 1, { buyer }))).resolves.toBeInstanceOf(Uint8Array);
  }, 120_000);

  it("ignores texts no PDF prints and marks that draw nothing", async () => {
    const document = sampleDocument("quotation", 1, {
      destination: "תל אביב 🚢",
      vesselVoyage: "😀",
      notes: "Made\u200Bin\u200DChina \u2122\uFE0F \u200F",
    });
    await expect(documentPdfBytes(document)).resolves.toBeInstanceOf(Uint8Array);
  }, 120_000);
});
