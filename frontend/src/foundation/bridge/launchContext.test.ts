import { describe, expect, it } from "vitest";

import { launchContextFromSearch } from "./launchContext";

describe("launchContextFromSearch", () => {
  it.each([
    { search: "", want: { mode: "main" } },
    { search: "?documentTool=", want: { mode: "main" } },
    { search: "?documentRecord=r1", want: { mode: "main" } },
    { search: "?documentTool=quotation", want: { mode: "document", toolId: "quotation" } },
    {
      search: "?documentTool=quotation&documentRecord=r1",
      want: { mode: "document", toolId: "quotation", recordId: "r1" },
    },
    {
      search: "?documentTool=proforma&documentSource=s1&documentRelation=conversion",
      want: {
        mode: "document",
        toolId: "proforma",
        sourceRecordId: "s1",
        relationType: "conversion",
      },
    },
    {
      search: "?documentTool=proforma&documentSource=s1&documentRelation=duplicate",
      want: {
        mode: "document",
        toolId: "proforma",
        sourceRecordId: "s1",
        relationType: "duplicate",
      },
    },
    {
      search: "?documentTool=proforma&documentSource=s1&documentRelation=copy",
      want: { mode: "document", toolId: "proforma", sourceRecordId: "s1" },
    },
    {
      search: "?documentTool=packing%20list&documentRecord=",
      want: { mode: "document", toolId: "packing list", recordId: "" },
    },
  ])("$search", ({ search, want }) => {
    expect(launchContextFromSearch(search)).toStrictEqual(want);
  });
});
