import { describe, expect, it } from "vitest";

import { loadPdfMake, renderPdf } from "./pdfRenderer";

const roboto = async () => {
  const module = await import("pdfmake/build/vfs_fonts");
  const vfs = (module as { default?: unknown }).default ?? module;
  return {
    vfs: vfs as Record<string, string>,
    fonts: {
      Roboto: {
        normal: "Roboto-Regular.ttf",
        bold: "Roboto-Medium.ttf",
        italics: "Roboto-Italic.ttf",
        bolditalics: "Roboto-MediumItalic.ttf",
      },
    },
  };
};

const text = (bytes: Uint8Array) => new TextDecoder("latin1").decode(bytes);

describe("the PDF renderer", () => {
  it("loads pdfmake once", async () => {
    expect(loadPdfMake()).toBe(loadPdfMake());
    await loadPdfMake();
  });

  it("lays out an A4 page with the given fonts", async () => {
    const bytes = await renderPdf(
      { pageSize: "A4", content: [{ text: "Commercial Invoice", bold: true }, "Page body"] },
      await roboto(),
    );
    const pdf = text(bytes);
    expect(pdf.startsWith("%PDF-")).toBe(true);
    expect(pdf).toMatch(/\/MediaBox \[0 0 595\.2\d* 841\.8\d*\]/);
    expect(pdf).toContain("Roboto-Medium");
    expect(pdf.trimEnd().endsWith("%%EOF")).toBe(true);
  });

  it("reads a font file once and lays out later documents with what it read", async () => {
    const fonts = await roboto();
    await renderPdf({ content: "First" }, fonts);
    const files = (await loadPdfMake()) as unknown as { sharedVirtualfs: { readFileSync: (name: string) => unknown } };
    expect(typeof (files.sharedVirtualfs.readFileSync("Roboto-Regular.ttf") as { layout?: unknown }).layout).toBe("function");
    const pdf = text(await renderPdf({ content: "Second" }, fonts));
    expect(pdf).toMatch(/\/BaseFont \/[A-Z]{6}\+Roboto-Regular/);
    expect(pdf.trimEnd().endsWith("%%EOF")).toBe(true);
  });

  it("reads a file registered again with other bytes anew", async () => {
    const fonts = await roboto();
    await renderPdf({ content: "Regular" }, fonts);
    const swapped = { ...fonts, vfs: { ...fonts.vfs, "Roboto-Regular.ttf": fonts.vfs["Roboto-Medium.ttf"] } };
    expect(text(await renderPdf({ content: "Medium" }, swapped))).toMatch(/\/BaseFont \/[A-Z]{6}\+Roboto-Medium/);
    expect(text(await renderPdf({ content: "Regular" }, fonts))).toMatch(/\/BaseFont \/[A-Z]{6}\+Roboto-Regular/);
  });

  it("refuses a font it was not given", async () => {
    const fonts = await roboto();
    await expect(
      renderPdf({ content: "x", defaultStyle: { font: "Missing" } }, fonts),
    ).rejects.toThrow(/Missing/);
  });
});
