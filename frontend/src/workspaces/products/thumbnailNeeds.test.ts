import { describe, expect, it } from "vitest";

import type { ProductAsset, ProductRecord } from "../../products";
import { blankProduct } from "../../products";
import { neededThumbnails, thumbnailsToFetch } from "./thumbnailNeeds";

function asset(id: string, kind: string, mimeType = "image/jpeg"): ProductAsset {
  return { id, productId: "p", kind, name: `${id}.jpg`, mimeType, size: 1, createdAt: "" };
}

function product(id: string, assets: ProductAsset[]): ProductRecord {
  return { ...blankProduct(id, ""), assets };
}

const a = product("a", [asset("a-video", "video", "video/mp4"), asset("a1", "supplier-photo"), asset("a2", "real-photo")]);
const b = product("b", [asset("b-file", "file", "application/pdf")]);
const c = product("c", [asset("c1", "real-photo"), asset("c2", "real-photo"), asset("c3", "file", "image/png")]);

describe("needed thumbnails", () => {
  it.each<{ name: string; selected: ProductRecord | null; kind: string; ids: string[] }>([
    { name: "nothing selected: the catalogue's first photos", selected: null, kind: "real-photo", ids: ["a1", "c1"] },
    { name: "the open kind's photos come first", selected: c, kind: "real-photo", ids: ["c1", "c2", "a1"] },
    { name: "an image filed under other material counts", selected: c, kind: "file", ids: ["c3", "a1", "c1"] },
    { name: "videos never need one", selected: a, kind: "video", ids: ["a1", "c1"] },
  ])("$name", ({ selected, kind, ids }) => {
    expect(neededThumbnails([a, b, c], selected, kind)).toEqual(ids);
  });

  it("cached and pending ids are not asked again", () => {
    const cached = new Map([["c1", "data:"]]);
    expect(thumbnailsToFetch(["c1", "c2", "a1"], cached, new Set(["a1"]))).toEqual(["c2"]);
  });
});
