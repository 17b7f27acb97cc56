// Locators and steps of the products page, by role and label.
import { spawnSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { mkdirSync, readdirSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";

import { expect, type ServedHost } from "./fixtures";
import { expectShellReady, rail } from "./screens";

export async function openProducts(page: Page, served: ServedHost): Promise<void> {
  await page.goto(served.url);
  await expectShellReady(page, "塔文盒子");
  await rail(page).getByRole("button", { name: "产品管理", exact: true }).click();
  await expect(page.getByRole("heading", { name: "产品管理" })).toBeVisible();
  await expect(catalogue(page).getByRole("listitem").first()).toBeVisible();
}

export const catalogue = (page: Page) => page.getByRole("complementary", { name: "产品目录" });
export const editor = (page: Page) => page.getByRole("region", { name: "产品编辑" });
export const materials = (page: Page) => page.getByRole("complementary", { name: "产品素材" });
export const status = (page: Page) => editor(page).getByRole("status");
export const entry = (page: Page, name: string) =>
  catalogue(page).getByRole("button").filter({ hasText: name });

export async function editorTab(page: Page, name: "尺寸重量" | "基础资料" | "话术问答"): Promise<void> {
  await editor(page).getByRole("tab", { name }).click();
}

export async function search(page: Page, text: string): Promise<void> {
  await catalogue(page).getByRole("searchbox", { name: "搜索产品" }).fill(text);
}

function findFile(dir: string, name: string): string | null {
  for (const item of readdirSync(dir)) {
    const full = path.join(dir, item);
    if (item === name) return full;
    if (statSync(full).isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    }
  }
  return null;
}

// Photo assets placed the way an import leaves them: the file in the managed folder and its
// index row. Serve mode has no file chooser, so the test writes both itself.
export function seedPhotos(root: string, productId: string, photos: { name: string; bytes: Buffer; kind?: string }[]): void {
  const database = findFile(root, "products.db");
  if (!database) throw new Error("products.db not found");
  const managedRoot = path.join(path.dirname(database), "产品素材库");
  const rows = photos.map((photo, index) => {
    const id = randomUUID();
    const kind = photo.kind ?? "real-photo";
    const folder = path.join(managedRoot, productId, kind);
    mkdirSync(folder, { recursive: true });
    const file = path.join(folder, `${id}.jpg`);
    writeFileSync(file, photo.bytes);
    return [id, productId, kind, photo.name, "image/jpeg", photo.bytes.length, file, `2026-08-01T00:00:0${index}Z`];
  });
  const script = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
with db:
    db.executemany("INSERT INTO product_assets VALUES (?, ?, ?, ?, ?, ?, ?, ?)", json.loads(sys.stdin.read()))
db.close()`;
  const run = spawnSync("/usr/bin/python3", ["-c", script, database], { input: JSON.stringify(rows), encoding: "utf8" });
  if (run.status !== 0) throw new Error(run.stderr);
}

// Photo-like JPEG pictures drawn by the browser: a gradient backdrop and a boxed object.
export async function drawPhotos(page: Page, count: number): Promise<Buffer[]> {
  const urls = await page.evaluate((n) => {
    const out: string[] = [];
    for (let i = 0; i < n; i++) {
      const canvas = document.createElement("canvas");
      canvas.width = 800;
      canvas.height = 600;
      const g = canvas.getContext("2d")!;
      const sky = g.createLinearGradient(0, 0, 0, 600);
      sky.addColorStop(0, `hsl(${(i * 67) % 360} 45% 82%)`);
      sky.addColorStop(1, `hsl(${(i * 67 + 40) % 360} 30% 55%)`);
      g.fillStyle = sky;
      g.fillRect(0, 0, 800, 600);
      g.fillStyle = `hsl(${(i * 97) % 360} 55% 45%)`;
      g.fillRect(220, 180, 360, 260);
      g.fillStyle = "rgba(255,255,255,0.35)";
      g.fillRect(240, 200, 320, 40);
      g.fillStyle = "rgba(0,0,0,0.25)";
      g.beginPath();
      g.ellipse(400, 470, 220, 22, 0, 0, Math.PI * 2);
      g.fill();
      out.push(canvas.toDataURL("image/jpeg", 0.85));
    }
    return out;
  }, count);
  return urls.map((url) => Buffer.from(url.split(",")[1], "base64"));
}
