import { expect, test } from "vitest";

import type { LaunchContext } from "../foundation/bridge/types";
import {
  documentWindowFromContext,
  documentWindowFromSearch,
  type DocumentWindowParams,
} from "./documentWindow";

test.each<[string, DocumentWindowParams | null]>([
  ["", null],
  ["?module=products", null],
  ["?documentTool=unknown", null],
  ["?documentTool=", null],
  [
    "?documentTool=quotation",
    { toolId: "quotation", recordId: "", sourceRecordId: "", relationType: "" },
  ],
  [
    "?documentTool=margin-guard&documentRecord=r1",
    { toolId: "margin-guard", recordId: "r1", sourceRecordId: "", relationType: "" },
  ],
  [
    "?documentTool=proforma-invoice&documentSource=s1&documentRelation=conversion",
    { toolId: "proforma-invoice", recordId: "", sourceRecordId: "s1", relationType: "conversion" },
  ],
  [
    "?documentTool=packing-list&documentSource=s1&documentRelation=Conversion",
    { toolId: "packing-list", recordId: "", sourceRecordId: "s1", relationType: "" },
  ],
])("address %j", (search, expected) => {
  expect(documentWindowFromSearch(search)).toEqual(expected);
});

test.each<[LaunchContext | null, DocumentWindowParams | null]>([
  [null, null],
  [{ mode: "main" }, null],
  [{ mode: "main", toolId: "quotation" }, null],
  [{ mode: "document", toolId: "toString" }, null],
  [
    {
      mode: "document",
      toolId: "sales-contract",
      recordId: "r",
      sourceRecordId: "s",
      relationType: "duplicate",
    },
    { toolId: "sales-contract", recordId: "r", sourceRecordId: "s", relationType: "duplicate" },
  ],
])("launch context %j", (context, expected) => {
  expect(documentWindowFromContext(context)).toEqual(expected);
});
