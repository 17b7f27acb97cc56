import { describe, expect, it } from "vitest";

import { derivativePopup, recordPopup, toolPopup } from "./popups";
import type { PopupTarget } from "./popups";

const page = "http://127.0.0.1:5173/";
const derived = "http://127.0.0.1:5173/?documentTool=";
const recordWindow = "http://127.0.0.1:5173/?documentTool=quotation&documentRecord=r1";

describe("popup targets", () => {
  it.each<{ name: string; target: PopupTarget; url: string; window: string }>([
    {
      name: "tool from the main page",
      target: toolPopup(page, "quotation"),
      url: "http://127.0.0.1:5173/?documentTool=quotation",
      window: "tarnwick-quotation",
    },
    {
      name: "tool from a record window replaces the tool only",
      target: toolPopup(recordWindow, "invoice"),
      url: "http://127.0.0.1:5173/?documentTool=invoice&documentRecord=r1",
      window: "tarnwick-invoice",
    },
    {
      name: "record",
      target: recordPopup(page, "proforma", "r9"),
      url: "http://127.0.0.1:5173/?documentTool=proforma&documentRecord=r9",
      window: "tarnwick-document-r9",
    },
    {
      name: "derivative from the main page",
      target: derivativePopup(page, "r1", "proforma", "conversion"),
      url: derived + "proforma&documentSource=r1&documentRelation=conversion",
      window: "tarnwick-document-conversion-r1-proforma",
    },
    {
      name: "derivative from a record window drops the record",
      target: derivativePopup(recordWindow, "r1", "quotation", "duplicate"),
      url: derived + "quotation&documentSource=r1&documentRelation=duplicate",
      window: "tarnwick-document-duplicate-r1-quotation",
    },
  ])("$name", ({ target, url, window }) => {
    expect(target).toEqual({ url, name: window });
  });
});
