import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";

import { sampleDocument } from "../output/testing/samples";
import { DocumentPreview } from "./DocumentPreview";

describe("DocumentPreview", () => {
  it("is a labelled region with the heading, the sheet and the page counter", () => {
    const html = renderToStaticMarkup(<DocumentPreview document={sampleDocument("sales-contract", 2, { language: "en" })} />);
    expect(html).toContain('aria-label="单据实时预览"');
    expect(html).toContain("实时预览");
    expect(html).toContain("A4 · LIVE");
    expect(html).toContain("SALES CONTRACT");
    expect(html).toContain("Stainless Vacuum Bottle 2");
    expect(html).toContain("1 / 1");
    expect(html).not.toContain("<img");
  });
});
