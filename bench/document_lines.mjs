// The document editor with a long quotation, in headless Chromium against serve mode: the time
// from a keystroke in a line's quantity field to the totals updated, measured in the page up
// to the end of the first frame after the change (target: 16 ms, one frame).
//
//   node bench/document_lines.mjs [--lines 200] [--keys 30] [--trace keys.json]
// --trace keeps the trace of the last ten keys for Chromium's performance panel.
// Needs TARNWICK_BUILD_DIR; Chromium is Debian's.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { writeFileSync } from 'node:fs';

import { buildDir, figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';
import { mainThreadCpu } from './trace_cpu.mjs';
import { keyToFrameCpu, mainThreadPhases, topPhases } from './trace_phases.mjs';

const options = parseArgs(process.argv.slice(2), { lines: 200, keys: 30, trace: '' });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'frontend', 'package.json'));
const { chromium } = require('playwright-core');

function startHost(env) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(buildDir(), 'tarnwick-box'), ['--serve'], {
      env: { ...process.env, ...env, HOME: env.XDG_CONFIG_HOME, TARNWICK_FX_BASE_URL: 'http://127.0.0.1:9' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /serving at (\S+)/.exec(text);
      if (match) resolve({ child, url: match[1] });
    });
    child.once('exit', (code) => reject(new Error(`serve mode exited with ${code}`)));
  });
}

function line(i) {
  return {
    id: `item-${i + 1}`, sku: `SKU-${i}`, nameZh: `产品 ${i}`, nameEn: `Product ${i}`,
    specification: '40 × 30 cm', hsCode: '3924100000', originCountry: 'China', quantity: 10 + (i % 7),
    unit: 'PCS', unitPrice: 1.25 + (i % 13) * 0.5, imageDataUrl: '', packages: 1 + (i % 3),
    packageType: 'CARTON', lengthCm: 50, widthCm: 40, heightCm: 30, netWeightKg: 8, grossWeightKg: 9,
  };
}

// A quotation of `count` lines, stored through the host like the editor stores it.
async function seedDocument(url, count) {
  const address = new URL(url);
  const token = new URLSearchParams(address.hash.slice(1)).get('token');
  const payload = { toolId: 'quotation', documentNumber: 'QT-BENCH-001', items: Array.from({ length: count }, (_, i) => line(i)) };
  const record = {
    id: '', version: 0, toolId: 'quotation', documentNumber: 'QT-BENCH-001', customerId: '', customerName: 'Bench',
    currency: 'USD', amount: 0, status: '草稿', payload: JSON.stringify(payload), createdAt: '', updatedAt: '',
  };
  const response = await fetch(`${address.origin}/api/SaveDocument`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify([record]),
  });
  if (!response.ok) throw new Error(`SaveDocument: HTTP ${response.status} ${await response.text()}`);
  return (await response.json()).id;
}

// In the page: the next key press in the focused field, from its keydown to the end of the
// first frame after React handled the input, together with the grand total then shown.
function watchKey() {
  window.__keyTime = new Promise((resolve) => {
    let start = 0;
    document.activeElement.addEventListener('keydown', (event) => { start = event.timeStamp; }, { once: true, capture: true });
    document.addEventListener('input', () => {
      requestAnimationFrame(() => setTimeout(() => resolve({
        ms: performance.now() - start,
        total: document.querySelector('.doc-grand-total strong')?.textContent,
      }), 0));
    }, { once: true });
  });
}

const profile = freshProfile();
const { child, url } = await startHost(profile.env);
let browser;
try {
  const id = await seedDocument(url, options.lines);
  const address = new URL(url);
  address.searchParams.set('documentTool', 'quotation');
  address.searchParams.set('documentRecord', id);
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 980, height: 700 }, locale: 'zh-CN' });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(address.toString());
  await page.getByRole('tab', { name: '产品明细' }).click();
  const field = page.getByLabel(`数量 / Qty ${Math.ceil(options.lines / 2)}`, { exact: true });
  await field.focus();
  await page.keyboard.press('End');
  const times = [];
  const totals = new Set();
  for (let i = 0; i < options.keys; i++) {
    // Keys a tenth of a second apart, as a quick typist strikes them: each is timed on its own,
    // after the preview has followed the previous one.
    await page.waitForTimeout(100);
    await page.evaluate(watchKey);
    if (i % 2 === 0) await page.keyboard.type(String((i / 2) % 10));
    else await page.keyboard.press('Backspace');
    const { ms, total } = await page.evaluate(() => window.__keyTime);
    times.push(ms);
    totals.add(total);
  }
  // The renderer's main-thread CPU time per key, which a busy machine inflates less than the
  // wall-clock figures above.
  await browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline'] });
  for (let i = 0; i < 10; i++) {
    if (i % 2 === 0) await page.keyboard.type('7');
    else await page.keyboard.press('Backspace');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  }
  // The preview follows a frame later: its work is counted too.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
  const traceText = (await browser.stopTracing()).toString();
  if (options.trace) writeFileSync(options.trace, traceText);
  const trace = JSON.parse(traceText).traceEvents;
  const cpu = mainThreadCpu(trace) / 10;
  // Typing a digit and taking it away again: the total must have moved between two values.
  if (totals.size < 2) throw new Error(`the total never changed: ${[...totals].join(', ')}`);
  // ...and the preview, a frame behind, must have caught up with the last one.
  const shown = await page.evaluate(() => ({
    total: document.querySelector('.doc-grand-total strong')?.textContent ?? '',
    preview: document.querySelector('.sheet-totals')?.textContent ?? '',
  }));
  if (!shown.total || !shown.preview.includes(shown.total)) throw new Error(`the preview shows ${shown.preview}, the editor ${shown.total}`);
  console.log(`${options.lines} lines, keystroke to totals: ${times.map((t) => t.toFixed(1)).join(', ')} ms; main-thread CPU ${cpu.toFixed(1)} ms a key`);
  console.log(`main thread a key by phase (self ms): ${topPhases(mainThreadPhases(trace), 10)}`);
  figure('documents.keystroke.median', median(times), 'ms');
  figure('documents.keystroke.p90', quantile(times, 0.9), 'ms');
  figure('documents.keystroke.cpu', cpu, 'ms');
  // The part of it spent before the keystroke's own frame was produced.
  figure('documents.keystroke.frame_cpu', median(keyToFrameCpu(trace)), 'ms');
} finally {
  await browser?.close();
  child.kill('SIGTERM');
  profile.remove();
}
