// The products page with a large library, in headless Chromium against serve mode: from a
// click on the rail to the catalogue shown, from a click on a product to its editor shown, and
// how many thumbnails the page asks the host for (at opening, on the first visit of a material
// tab, and on returning to a tab whose thumbnails are cached: that one must be 0).
//
//   node bench/products_page.mjs [--products 500] [--assets 20] [--runs 5] [--switches 20]
// Needs TARNWICK_BUILD_DIR; Chromium is Debian's.
import { spawnSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  callHost, callPhases, describePhases, findFile, hostProcessorTimes, railOpenTime, railOpenWithProcessor,
  startHost, stopHost,
} from './serve_host.mjs';
import { figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';

const options = parseArgs(process.argv.slice(2), { products: 500, assets: 20, runs: 5, switches: 20 });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'frontend', 'package.json'));
const { chromium } = require('playwright-core');
const PHOTO = path.join(root, 'tests', 'host', 'images', 'baseline.jpg');

// Per product: 8 real photos, 6 supplier photos, 4 packaging photos, a video and a file.
const KINDS = ['real-photo', 'real-photo', 'real-photo', 'real-photo', 'real-photo', 'real-photo',
  'real-photo', 'real-photo', 'supplier-photo', 'supplier-photo', 'supplier-photo', 'supplier-photo',
  'supplier-photo', 'supplier-photo', 'packaging-photo', 'packaging-photo', 'packaging-photo',
  'packaging-photo', 'video', 'file'];

function product(i) {
  // Newer than the demonstration products, so a seeded product is the one opened first.
  const stamp = new Date(Date.UTC(2026, 8, 1) + i * 60_000).toISOString();
  return {
    id: randomUUID(), sku: `SKU-${String(i).padStart(4, '0')}`, name: `基准产品 ${i}`,
    englishName: `Bench Product ${i}`, category: ['家居收纳', '户外用品', '厨房用品'][i % 3], material: 'PP',
    unit: 'PCS', hsCode: '3924900000', currency: 'USD', referencePrice: 5 + (i % 20), moq: 500,
    supplyLink: '', productLength: 30, productWidth: 20, productHeight: 10, productWeight: 0.8,
    packageLength: 56, packageWidth: 40, packageHeight: 34, netWeight: 10, grossWeight: 11,
    unitsPerCarton: 12, packagingMethod: '彩盒', cartonMark: '', salesPitch: 'Bench pitch.', notes: '',
    questions: [], assets: [], createdAt: stamp, updatedAt: stamp,
  };
}

// Straight into the database and the managed folder, as imports would have left them.
function seed(database, count, perProduct) {
  const products = Array.from({ length: count }, (_, i) => product(i));
  const script = `
import json, os, shutil, sqlite3, sys, uuid
products, kinds, per, photo = json.load(sys.stdin), json.loads(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
managed = os.path.join(os.path.dirname(sys.argv[1]), "产品素材库")
db = sqlite3.connect(sys.argv[1])
assets = []
for p in products:
    for n in range(per):
        kind = kinds[n % len(kinds)]
        ext, mime = {"video": (".mp4", "video/mp4"), "file": (".pdf", "application/pdf")}.get(kind, (".jpg", "image/jpeg"))
        asset_id = str(uuid.uuid4())
        folder = os.path.join(managed, p["id"], kind)
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, asset_id + ext)
        shutil.copyfile(photo, target)
        assets.append((asset_id, p["id"], kind, f"素材 {n + 1}{ext}", mime, os.path.getsize(target), target, f"2026-01-01T00:00:{n:02d}Z"))
with db:
    db.executemany("INSERT INTO products (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?)",
                   [(p["id"], json.dumps(p, ensure_ascii=False), p["createdAt"], p["updatedAt"]) for p in products])
    db.executemany("INSERT INTO product_assets VALUES (?, ?, ?, ?, ?, ?, ?, ?)", assets)
db.close()`;
  const run = spawnSync('/usr/bin/python3', ['-c', script, database, JSON.stringify(KINDS), String(perProduct), PHOTO],
    { input: JSON.stringify(products), encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`seed: ${run.stderr}`);
}

// From the rail click to the first catalogue entry drawn.
const openTime = (page, url) => railOpenTime(page, url, '产品管理', '.catalogue-entry');

// From the click on entry `index` to the end of the frame that shows its name in the editor.
function switchTime(page, index) {
  return page.evaluate((i) => new Promise((resolve) => {
    const entry = document.querySelectorAll('.catalogue-entry')[i];
    const name = entry.querySelector('strong').textContent;
    const start = performance.now();
    const check = () => {
      if (document.querySelector('.editor-title h2')?.textContent === name) {
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      } else requestAnimationFrame(check);
    };
    entry.click();
    check();
  }), index);
}

// Thumbnail calls the page has completed, from its resource timing entries: counted in the page
// so that no network listener of the driver slows the large answers being timed.
function thumbnailCalls(page) {
  return page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => entry.name.endsWith('/api/ReadProductAssetThumbnail')).length);
}

// Waits until no further thumbnail call completes for a while; returns the page's count.
async function settledCalls(page, quietMs = 1000) {
  let seen = -1;
  let count = await thumbnailCalls(page);
  while (count !== seen) {
    seen = count;
    await new Promise((resolve) => setTimeout(resolve, quietMs));
    count = await thumbnailCalls(page);
  }
  return count;
}

const profile = freshProfile();
const first = await startHost(profile.env);
await callHost(first.url, 'ListProducts');
await stopHost(first.child);
const seedStart = performance.now();
seed(findFile(profile.root, 'products.db'), options.products, options.assets);
console.log(`seeded ${options.products} products × ${options.assets} assets in ${((performance.now() - seedStart) / 1000).toFixed(1)} s`);
const { child, url } = await startHost(profile.env);
let browser;
try {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 1600, height: 840 }, locale: 'zh-CN' });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.setExtraHTTPHeaders({ 'Accept-Encoding': 'identity' });
  await page.addInitScript(() => performance.setResourceTimingBufferSize(100_000));

  // The first opening makes the catalogue thumbnails on disk; the timed ones find them there.
  await openTime(page, url);
  console.log(`first opening: ${await settledCalls(page)} thumbnails made`);
  const opens = [];
  const openCpu = [];
  for (let run = 0; run < options.runs; run++) {
    const open = await railOpenWithProcessor(page, url, '产品管理', '.catalogue-entry', child.pid);
    opens.push(open.time);
    openCpu.push(open);
    await settledCalls(page);
  }
  console.log(`open: ${opens.map((t) => t.toFixed(0)).join(', ')} ms`);
  console.log(`processor time from loading the page to the catalogue shown: host ${openCpu.map((c) => c.host).join('/')} ms, ` +
    `renderer ${openCpu.map((c) => c.renderer).join('/')} ms`);
  const listing = await page.evaluate(async () => {
    const start = performance.now();
    await window.tarnwickHost.ListProducts();
    return performance.now() - start;
  });
  console.log(`ListProducts alone: ${listing.toFixed(0)} ms`);
  const hostTimes = await hostProcessorTimes(page, child.pid, 'ListProducts', options.runs);
  console.log(`ListProducts, host processor time: ${hostTimes.join(', ')} ms`);
  const phases = [];
  for (let run = 0; run < options.runs; run++) phases.push(await callPhases(page, 'ListProducts'));
  console.log(`ListProducts in the page: ${describePhases(phases)}`);
  figure('products.list_call', listing, 'ms');
  figure('products.list_call.host_processor', median(hostTimes), 'ms');
  figure('products.list_call.head', median(phases.map((p) => p.head)), 'ms');
  figure('products.list_call.body', median(phases.map((p) => p.body)), 'ms');
  figure('products.list_call.decode', median(phases.map((p) => p.decode)), 'ms');
  figure('products.list_call.parse', median(phases.map((p) => p.parse)), 'ms');

  await openTime(page, url);
  const openCalls = await settledCalls(page);
  const switches = [];
  for (let i = 1; i <= options.switches; i++) switches.push(await switchTime(page, i % Math.min(40, options.products)));
  console.log(`switch: ${switches.map((t) => t.toFixed(0)).join(', ')} ms`);
  const before = await settledCalls(page);
  await page.getByRole('tab', { name: /^供应商图 / }).click();
  const firstVisit = (await settledCalls(page)) - before;
  await page.getByRole('tab', { name: /^实拍图 / }).click();
  await page.getByRole('tab', { name: /^供应商图 / }).click();
  const cachedSwitch = (await settledCalls(page)) - before - firstVisit;
  console.log(`thumbnail calls: ${openCalls} at opening, ${firstVisit} on a first tab visit, ${cachedSwitch} on cached tab switches`);
  figure('products.open.median', median(opens), 'ms');
  figure('products.open.host_processor', median(openCpu.map((c) => c.host)), 'ms');
  figure('products.open.renderer_processor', median(openCpu.map((c) => c.renderer)), 'ms');
  figure('products.switch.median', median(switches), 'ms');
  figure('products.switch.p90', quantile(switches, 0.9), 'ms');
  figure('products.thumbnails.open_calls', openCalls, 'calls');
  figure('products.thumbnails.first_tab_visit_calls', firstVisit, 'calls');
  figure('products.thumbnails.cached_tab_switch_calls', cachedSwitch, 'calls');
} finally {
  await browser?.close();
  child.kill('SIGTERM');
  profile.remove();
}
