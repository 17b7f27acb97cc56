// A photo taken with the phone held upright is stored on its side with EXIF orientation 6.
// Added to a product and put into a quotation, it stands upright everywhere: the products
// page's thumbnail and preview, the editor's picture and live preview, and the exported PDF
// as poppler renders it. A second line gets the same photo uploaded straight into the
// editor, whose canvas scaling must honour the orientation too.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Locator, Page } from "@playwright/test";

import { blankProduct } from "../src/products/api/blankProduct";
import type { ProductRecord } from "../src/products/api/types";
import { exportAs, openDocumentWindow, section } from "./documentSteps";
import { callHost } from "./documentToolSteps";
import { ARTIFACTS_DIR, expect, startServedHost, test } from "./fixtures";
import { editor, entry, materials, openProducts, seedPhotos } from "./productSteps";

// Upright it is 32 × 16: red top left, green top right, blue bottom left, white bottom right.
const PHOTO = path.resolve(ARTIFACTS_DIR, "..", "tests/host/images/orientation-6.jpg");
const SHOTS = path.join(ARTIFACTS_DIR, "photo-orientation");

const mug: ProductRecord = {
  ...blankProduct("p-orientation-mug", ""),
  sku: "OR-6",
  name: "竖拍马克杯",
  englishName: "Upright Mug",
  referencePrice: 2.5,
  moq: 10,
};

type Colour = "red" | "green" | "blue" | "white" | "other";

function colourOf([r, g, b]: readonly number[]): Colour {
  if (r > 190 && g > 190 && b > 190) return "white";
  if (r - Math.max(g, b) > 100) return "red";
  if (g - Math.max(r, b) > 100) return "green";
  if (b - Math.max(r, g) > 100) return "blue";
  return "other";
}

interface Seen {
  width: number;
  height: number;
  corners: Colour[]; // top left, top right, bottom left, bottom right
}

// The picture as the page decodes it, sampled at the middle of each quarter.
async function seenIn(picture: Locator): Promise<Seen> {
  const seen = await picture.evaluate(async (img: HTMLImageElement) => {
    await img.decode();
    const canvas = document.createElement("canvas");
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext("2d")!;
    context.drawImage(img, 0, 0);
    const at = (fx: number, fy: number) =>
      Array.from(context.getImageData(Math.floor(canvas.width * fx), Math.floor(canvas.height * fy), 1, 1).data);
    return { width: canvas.width, height: canvas.height, samples: [at(0.25, 0.25), at(0.75, 0.25), at(0.25, 0.75), at(0.75, 0.75)] };
  });
  return { width: seen.width, height: seen.height, corners: seen.samples.map(colourOf) };
}

function expectUpright(seen: Seen, where: string): void {
  expect(seen.width, where).toBeGreaterThan(seen.height);
  expect(seen.corners, where).toEqual(["red", "green", "blue", "white"]);
}

interface Raster {
  width: number;
  height: number;
  pixel: (x: number, y: number) => readonly number[];
}

// A binary PPM (P6) as pdftoppm writes it.
function readPpm(file: string): Raster {
  const bytes = readFileSync(file);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.subarray(0, 64).toString("latin1"));
  if (!header) throw new Error(`${file} is not an 8-bit PPM`);
  const width = Number(header[1]);
  const start = header[0].length;
  return {
    width,
    height: Number(header[2]),
    pixel: (x, y) => Array.from(bytes.subarray(start + (y * width + x) * 3, start + (y * width + x) * 3 + 3)),
  };
}

interface Spot {
  colour: Colour;
  x: number;
  y: number;
}

// The pictures on a rendered page: runs of rows holding red, green or blue pixels (which the
// layout itself never prints), each with the centre of every colour and its bounding box.
function picturesOn(page: Raster) {
  const rows = new Map<number, { x: number; colour: Colour }[]>();
  for (let y = 0; y < page.height; y++) {
    for (let x = 0; x < page.width; x++) {
      const colour = colourOf(page.pixel(x, y));
      if (colour === "red" || colour === "green" || colour === "blue") {
        if (!rows.has(y)) rows.set(y, []);
        rows.get(y)!.push({ x, colour });
      }
    }
  }
  const groups: { y: number; x: number; colour: Colour }[][] = [];
  let previous = -100;
  for (const [y, found] of rows) {
    if (y - previous > 8) groups.push([]);
    groups[groups.length - 1].push(...found.map((f) => ({ ...f, y })));
    previous = y;
  }
  return groups.map((points) => {
    const centre = (colour: Colour): Spot => {
      const of = points.filter((p) => p.colour === colour);
      return { colour, x: of.reduce((s, p) => s + p.x, 0) / of.length, y: of.reduce((s, p) => s + p.y, 0) / of.length };
    };
    const xs = points.map((p) => p.x);
    const ys = points.map((p) => p.y);
    return {
      red: centre("red"),
      green: centre("green"),
      blue: centre("blue"),
      width: Math.max(...xs) - Math.min(...xs) + 1,
      height: Math.max(...ys) - Math.min(...ys) + 1,
    };
  });
}

async function pickProduct(page: Page) {
  await section(page, "产品明细");
  const search = page.getByRole("combobox", { name: "搜索产品库 1" });
  await search.fill("OR-6");
  await page.getByRole("listbox", { name: "产品库搜索结果 1" }).getByRole("option").click();
  await expect(page.getByLabel("SKU / SKU 1")).toHaveValue("OR-6");
  await expect(page.getByRole("img", { name: "产品图片 1" })).toBeVisible();
}

async function uploadToSecondLine(page: Page) {
  await page.getByRole("button", { name: "添加产品 / Add Item" }).click();
  await page.getByLabel("英文品名 / English Name 2").fill("Uploaded mug");
  await page.getByLabel("数量 / Qty 2").fill("5");
  await page.getByLabel("单价 / Price 2").fill("3");
  await page.getByLabel("上传产品图片 2").setInputFiles(PHOTO);
  await expect(page.getByRole("img", { name: "产品图片 2" })).toBeVisible();
}

test("a phone photo stands upright in the thumbnail, the preview and the PDF", async ({ page }) => {
  test.setTimeout(120_000);
  mkdirSync(SHOTS, { recursive: true });
  const host = await startServedHost();
  try {
    await callHost(host, "SaveProduct", [mug]);
    seedPhotos(host.root, mug.id, [{ name: "手机竖拍.jpg", bytes: readFileSync(PHOTO) }]);

    await openProducts(page, host);
    await entry(page, "竖拍马克杯").click();
    await expect(editor(page).getByRole("heading", { name: "竖拍马克杯" })).toBeVisible();
    const tile = materials(page).getByRole("list", { name: "实拍图列表" }).locator("img");
    expectUpright(await seenIn(tile), "material thumbnail");
    expectUpright(await seenIn(entry(page, "竖拍马克杯").locator("img")), "catalogue glyph");
    await page.screenshot({ path: path.join(SHOTS, "products.png") });
    await materials(page).getByRole("button", { name: "载入图片 手机竖拍.jpg" }).click();
    const dialog = page.getByRole("dialog", { name: "手机竖拍.jpg" });
    // The stored original, turned by the browser from its EXIF.
    expectUpright(await seenIn(dialog.getByRole("img", { name: "手机竖拍.jpg" })), "photo preview");
    await page.screenshot({ path: path.join(SHOTS, "products-preview.png") });
    await dialog.getByRole("button", { name: "关闭图片预览" }).click();

    await openDocumentWindow(page, host, { documentTool: "quotation" });
    await page.getByLabel("单据编号 / Document No.").fill("QT-UPRIGHT-6");
    await section(page, "交易双方");
    await page.getByLabel("卖方公司名称 / Seller Company Name").fill("Tarnwick Export Co.");
    await page.getByLabel("买方公司名称 / Buyer Company Name").fill("Harbor Lane Supplies LLC");
    await pickProduct(page);
    await uploadToSecondLine(page);
    for (const n of [1, 2]) expectUpright(await seenIn(page.getByRole("img", { name: `产品图片 ${n}` })), `editor line ${n}`);
    const preview = page.getByRole("region", { name: "单据实时预览" });
    const previewPictures = preview.locator("td.sheet-picture img");
    await expect(previewPictures).toHaveCount(2);
    for (const n of [0, 1]) expectUpright(await seenIn(previewPictures.nth(n)), `preview line ${n + 1}`);
    await page.screenshot({ path: path.join(SHOTS, "editor.png") });

    const pdf = await exportAs(page, "导出 PDF");
    await expect(page.getByText("PDF 已生成")).toBeVisible({ timeout: 30_000 });
    // A picture to look at, and a raster of its own to measure.
    execFileSync("pdftoppm", ["-r", "100", "-f", "1", "-l", "1", "-singlefile", "-png", pdf.target, path.join(SHOTS, "quotation-page")]);
    const raster = path.join(mkdtempSync(path.join(tmpdir(), "tarnwick-pdf-")), "page");
    execFileSync("pdftoppm", ["-r", "200", "-f", "1", "-l", "1", "-singlefile", pdf.target, raster]);
    const pictures = picturesOn(readPpm(`${raster}.ppm`));
    rmSync(path.dirname(raster), { recursive: true, force: true });
    expect(pictures).toHaveLength(2);
    for (const [i, picture] of pictures.entries()) {
      const where = `PDF line ${i + 1}`;
      // Twice as wide as tall, red left of green, blue under red.
      expect(picture.width, where).toBeGreaterThan(picture.height * 1.5);
      expect(picture.red.x, where).toBeLessThan(picture.green.x - picture.width / 4);
      expect(Math.abs(picture.red.y - picture.green.y), where).toBeLessThan(picture.height / 8);
      expect(picture.blue.y, where).toBeGreaterThan(picture.red.y + picture.height / 4);
      expect(Math.abs(picture.blue.x - picture.red.x), where).toBeLessThan(picture.width / 8);
    }
  } finally {
    await host.stop();
    host.removeData();
  }
});
