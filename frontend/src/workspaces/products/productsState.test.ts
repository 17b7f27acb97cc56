import { describe, expect, it } from "vitest";

import type { ProductAsset, ProductRecord } from "../../products";
import { blankProduct } from "../../products";
import { canSave, initialProductsState, productsReducer, type ProductsAction, type ProductsState } from "./productsState";

const product = (id: string, name = `P ${id}`): ProductRecord => ({ ...blankProduct(id, "t"), name });
const asset = (id: string): ProductAsset => ({
  id, productId: "a", kind: "real-photo", name: id, mimeType: "image/png", size: 1, createdAt: "",
});

function run(...actions: ProductsAction[]): ProductsState {
  return actions.reduce(productsReducer, initialProductsState);
}

const loaded: ProductsAction = { type: "loaded", products: [product("a"), product("b"), product("c")] };
const ids = (state: ProductsState) => state.products.map((p) => p.id);

describe("products page state", () => {
  it("opening the list selects the first product on the packing tab", () => {
    const state = run({ type: "tab", tab: "knowledge" }, loaded);
    expect(state).toMatchObject({ loading: false, selectedId: "a", tab: "packing", dirty: false });
    expect(state.draft).toEqual(product("a"));
  });

  it("an edit marks the copy unsaved and leaves the list alone", () => {
    const state = run(loaded, { type: "edit", patch: { sku: "X" } });
    expect(state).toMatchObject({ dirty: true, status: "未保存" });
    expect(state.draft!.sku).toBe("X");
    expect(state.products[0].sku).toBe("");
  });

  it("opening another product drops the edits and the status", () => {
    const state = run(loaded, { type: "edit", patch: { sku: "X" } }, { type: "tab", tab: "basic" }, { type: "open", productId: "b" });
    expect(state).toMatchObject({ selectedId: "b", dirty: false, status: "", tab: "packing" });
    expect(state.products[0].sku).toBe("");
  });

  it("a new product goes first, unsaved", () => {
    const state = run(loaded, { type: "created", product: product("n", "未命名产品") });
    expect(ids(state)).toEqual(["n", "a", "b", "c"]);
    expect(state).toMatchObject({ selectedId: "n", status: "新产品待保存", dirty: false });
  });

  it.each<{ name: string; saved: ProductRecord; order: string[] }>([
    { name: "a known product is replaced in place", saved: product("b", "B2"), order: ["a", "b", "c"] },
    { name: "an unknown one is put first", saved: product("z", "Z"), order: ["z", "a", "b", "c"] },
  ])("saving: $name", ({ saved, order }) => {
    const state = run(loaded, { type: "open", productId: saved.id === "z" ? "a" : saved.id }, { type: "edit", patch: { sku: "1" } }, { type: "saved", product: saved, status: "已保存" });
    expect(ids(state)).toEqual(order);
  });

  it("a save finishing after the user moved on leaves the open product alone", () => {
    const state = run(loaded, { type: "open", productId: "b" }, { type: "edit", patch: { sku: "typed" } }, { type: "saved", product: product("a", "A2"), status: "已保存" });
    expect(state).toMatchObject({ selectedId: "b", dirty: true, status: "未保存" });
    expect(state.products[0].name).toBe("A2");
  });

  it("deleting selects the first remaining product", () => {
    const state = run(loaded, { type: "removed", productId: "a" });
    expect(state).toMatchObject({ selectedId: "b", status: "产品已删除" });
    expect(run({ type: "loaded", products: [product("a")] }, { type: "removed", productId: "a" }).draft).toBeNull();
  });

  it("imported products go to the top, replacing their old entries, and the first is opened", () => {
    const state = run(loaded, { type: "imported", products: [product("x"), product("c", "C2")], status: "已导入 2 个产品" });
    expect(ids(state)).toEqual(["x", "c", "a", "b"]);
    expect(state).toMatchObject({ selectedId: "x", status: "已导入 2 个产品" });
  });

  it("assets are added to and removed from both the list and the open copy, keeping edits", () => {
    let state = run(loaded, { type: "edit", patch: { sku: "kept" } }, { type: "assetsAdded", productId: "a", assets: [asset("1"), asset("2")] });
    state = productsReducer(state, { type: "assetRemoved", productId: "a", assetId: "1" });
    expect(state.draft!.assets.map((a) => a.id)).toEqual(["2"]);
    expect(state.products[0].assets.map((a) => a.id)).toEqual(["2"]);
    expect(state.draft!.sku).toBe("kept");
  });

  it.each([
    ["a name", "水杯", false, true],
    ["a name of spaces", "   ", false, false],
    ["an empty name", "", false, false],
    ["while busy", "水杯", true, false],
  ])("saving with %s: %s", (_, name, busy, allowed) => {
    const state = run(loaded, { type: "edit", patch: { name: name as string } }, { type: "busy", busy: busy as boolean });
    expect(canSave(state)).toBe(allowed);
  });
});
