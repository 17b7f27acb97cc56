// The customer list with a large book, in headless Chromium against serve mode: the time from
// opening the page to the rows shown, and from a keystroke in the search field to the list
// updated (both measured in the page, up to the end of the frame after the change). Also the
// ListCustomers call alone, which is most of the opening. Timed in a page nothing watches
// (bare_chromium.mjs); the opening under Playwright, which tracks the page's requests, is
// printed beside it.
//
//   node bench/customer_list.mjs [--customers 5000] [--runs 5] [--keys 18]
// Needs TARNWICK_BUILD_DIR; Chromium is Debian's.
import { spawnSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBare } from './bare_chromium.mjs';
import {
  callHost, callPhases, describePhases, findFile, hostProcessorTimes, railOpenTime, railOpenWithProcessor,
  startHost, stopHost,
} from './serve_host.mjs';
import { figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';

const options = parseArgs(process.argv.slice(2), { customers: 5000, runs: 5, keys: 18 });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'frontend', 'package.json'));
const { chromium } = require('playwright-core');

const STAGES = ['待分析', '需求确认', '已报价', '样品阶段', '价格谈判', '待付款', '已成交'];
const PRIORITIES = ['待安排', '正常跟进', '今日处理', '立即推进', '已逾期'];
const COUNTRIES = ['德国', '墨西哥', '美国', '阿联酋', '智利', '日本', '法国'];

function customer(i) {
  const stamp = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
  const known = i % 5 !== 0;
  return {
    id: '', company: `Bench Trading ${String(i).padStart(5, '0')} ${COUNTRIES[i % 7]}`,
    country: COUNTRIES[i % 7], contactName: `Buyer ${i}`, jobTitle: '采购经理', phone: `+1 555 ${i}`,
    email: `buyer${i}@bench.example`, whatsapp: '', wechat: `wx_${i}`, alibabaAccount: `acct-${i}`,
    website: '', address: '', source: i % 2 ? '国际站' : '展会', notes: '', pinnedAt: '',
    stage: STAGES[i % 7], dealProbability: known ? (i * 37) % 100 : null,
    estimatedPurchaseAmount: known ? 1000 + ((i * 7919) % 200_000) : null, currency: 'USD',
    followUpPriority: PRIORITIES[i % 5], expectedCloseWindow: `${(i % 30) + 1}-${(i % 30) + 15} 天`,
    orderCount: i % 4, cumulativeRevenue: (i % 4) * 5000, repurchaseProbability: known ? i % 90 : null,
    lastContactLabel: `${(i % 9) + 1}天前`, nextFollowUpLabel: '待安排', followUp: null,
    customerValue: 'B 级', riskLevel: '中', coreProduct: '收纳箱', estimatedQuantity: '500 件',
    targetDelivery: '30 天内', tradeTerm: 'FOB Ningbo', concerns: [], communications: [], quotes: [],
    orders: [], aiHistory: [], createdAt: stamp, updatedAt: stamp,
  };
}

// Saving 5,000 customers one call at a time takes many minutes, so the host makes its
// database once, and the customers go in afterwards in one transaction.
function seed(database, count) {
  const rows = Array.from({ length: count }, (_, i) => ({ ...customer(i), id: randomUUID() }));
  const insert = `
import json, sqlite3, sys
rows = json.load(sys.stdin)
db = sqlite3.connect(sys.argv[1])
with db:
    db.executemany("INSERT INTO customers (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?)",
                   [(r["id"], json.dumps(r, ensure_ascii=False), r["createdAt"], r["updatedAt"]) for r in rows])
db.close()`;
  const run = spawnSync('/usr/bin/python3', ['-c', insert, database], { input: JSON.stringify(rows), encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`seed: ${run.stderr}`);
}

// In the page: the next key press in the search field, from its keydown to the end of the
// first frame after React handled the input (a task queued from that frame's callback).
function watchKey() {
  window.__keyTime = new Promise((resolve) => {
    let start = 0;
    const field = document.querySelector('input[type=search]');
    field.addEventListener('keydown', (event) => { start = event.timeStamp; }, { once: true, capture: true });
    document.addEventListener('input', () => {
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
    }, { once: true });
  });
}

const LIST_ROW = 'table[aria-label="客户机会列表"] tbody a';
const openTime = (page, url) => railOpenTime(page, url, '客户记录', LIST_ROW);

async function keystrokeTimes(page, keys) {
  const times = [];
  await page.evaluate(() => document.querySelector('input[type=search][aria-label="搜索客户"]').focus());
  // Narrowing to one customer and widening back to every one, a key at a time.
  const typed = 'buyer4242';
  for (let i = 0; i < keys; i++) {
    const widening = Math.floor(i / typed.length) % 2 === 1;
    await page.evaluate(watchKey);
    await page.press(widening ? 'Backspace' : typed[i % typed.length]);
    times.push(await page.evaluate(() => window.__keyTime));
  }
  return times;
}

const profile = freshProfile();
const first = await startHost(profile.env);
await callHost(first.url, 'ListCustomers');
await stopHost(first.child);
seed(findFile(profile.root, 'customers.db'), options.customers);
const { child, url } = await startHost(profile.env);
let bare;
let browser;
try {
  bare = await launchBare({ width: 1600, height: 840, locale: 'zh-CN' });
  const firstOpen = await openTime(bare, url);
  const opens = [];
  const openCpu = [];
  for (let run = 0; run < options.runs; run++) {
    const open = await railOpenWithProcessor(bare, url, '客户记录', LIST_ROW, child.pid);
    opens.push(open.time);
    openCpu.push(open);
  }
  console.log(`open: ${opens.map((t) => t.toFixed(0)).join(', ')} ms (the first after the host started: ${firstOpen.toFixed(0)} ms)`);
  console.log(`processor time from loading the page to the list shown: host ${openCpu.map((c) => c.host).join('/')} ms, ` +
    `renderer ${openCpu.map((c) => c.renderer).join('/')} ms`);
  const listing = await bare.evaluate(async () => {
    const start = performance.now();
    await window.tarnwickHost.ListCustomers();
    return performance.now() - start;
  });
  const hostTimes = await hostProcessorTimes(bare, child.pid, 'ListCustomers', options.runs);
  console.log(`ListCustomers, host processor time: ${hostTimes.join(', ')} ms`);
  const phases = [];
  for (let run = 0; run < options.runs; run++) phases.push(await callPhases(bare, 'ListCustomers'));
  console.log(`ListCustomers in the page: ${describePhases(phases)}`);
  const keys = await keystrokeTimes(bare, options.keys);
  console.log(`keystroke: ${keys.map((t) => t.toFixed(0)).join(', ')} ms`);
  console.log(`ListCustomers alone: ${listing.toFixed(0)} ms`);
  await bare.close();
  bare = undefined;

  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 1600, height: 840 }, locale: 'zh-CN' });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  const tracked = [];
  for (let run = 0; run <= options.runs; run++) tracked.push(await openTime(page, url));
  tracked.shift();  // the first load of the page in this browser
  const trackedPhases = [];
  for (let run = 0; run < options.runs; run++) trackedPhases.push(await callPhases(page, 'ListCustomers'));
  console.log(`under Playwright (requests tracked): open ${tracked.map((t) => t.toFixed(0)).join(', ')} ms; ` +
    `ListCustomers ${describePhases(trackedPhases)}`);
  figure('customers.open.median', median(opens), 'ms');
  figure('customers.open.first', firstOpen, 'ms');
  figure('customers.open.tracked', median(tracked), 'ms');
  figure('customers.open.host_processor', median(openCpu.map((c) => c.host)), 'ms');
  figure('customers.open.renderer_processor', median(openCpu.map((c) => c.renderer)), 'ms');
  figure('customers.list_call', listing, 'ms');
  figure('customers.list_call.host_processor', median(hostTimes), 'ms');
  figure('customers.list_call.head', median(phases.map((p) => p.head)), 'ms');
  figure('customers.list_call.body', median(phases.map((p) => p.body)), 'ms');
  figure('customers.list_call.body_tracked', median(trackedPhases.map((p) => p.body)), 'ms');
  figure('customers.list_call.decode', median(phases.map((p) => p.decode)), 'ms');
  figure('customers.list_call.parse', median(phases.map((p) => p.parse)), 'ms');
  figure('customers.keystroke.median', median(keys), 'ms');
  figure('customers.keystroke.p90', quantile(keys, 0.9), 'ms');
} finally {
  await bare?.close();
  await browser?.close();
  child.kill('SIGTERM');
  profile.remove();
}
