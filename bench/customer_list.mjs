// The customer list with a large book, in headless Chromium against serve mode: the time from
// opening the page to the rows shown, and from a keystroke in the search field to the list
// updated (both measured in the page, up to the next frame after the change).
//
//   node bench/customer_list.mjs [--customers 5000] [--runs 5] [--keys 18]
// Needs TARNWICK_BUILD_DIR; Chromium is Debian's.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { buildDir, figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';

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

async function seed(url, count) {
  const address = new URL(url);
  const token = new URLSearchParams(address.hash.slice(1)).get('token');
  const endpoint = `${address.origin}/api/SaveCustomerAIRecord`;
  const started = performance.now();
  for (let start = 0; start < count; start += 50) {
    await Promise.all(Array.from({ length: Math.min(50, count - start) }, async (_, k) => {
      const response = await fetch(endpoint, {
        method: 'POST',
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify([customer(start + k)]),
      });
      if (!response.ok) throw new Error(`seed: HTTP ${response.status} ${await response.text()}`);
    }));
  }
  return performance.now() - started;
}

// In the page: the next key press in the search field, from its keydown to the end of the
// first frame after React handled the input (a task queued from that frame's callback).
const watchKey = `
  window.__keyTime = new Promise((resolve) => {
    let start = 0;
    const field = document.querySelector('input[type=search]');
    field.addEventListener('keydown', (event) => { start = event.timeStamp; }, { once: true, capture: true });
    document.addEventListener('input', () => {
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
    }, { once: true });
  });`;

async function openTime(page, url) {
  await page.goto(url);
  await page.getByRole('button', { name: '客户记录', exact: true }).waitFor();
  // The click is stamped in the page; the list is shown once its first customer link exists.
  return page.evaluate(() => new Promise((resolve) => {
    const button = document.querySelector('nav button[aria-label="客户记录"]');
    const start = performance.now();
    const check = () => {
      if (document.querySelector('table[aria-label="客户机会列表"] tbody a')) {
        requestAnimationFrame(() => resolve(performance.now() - start));
      } else {
        requestAnimationFrame(check);
      }
    };
    button.click();
    check();
  }));
}

async function keystrokeTimes(page, keys) {
  const times = [];
  const search = page.getByRole('searchbox', { name: '搜索客户' });
  await search.focus();
  // Narrowing to one customer and widening back to every one, a key at a time.
  const typed = 'buyer4242';
  for (let i = 0; i < keys; i++) {
    const widening = Math.floor(i / typed.length) % 2 === 1;
    await page.evaluate(watchKey);
    if (widening) await page.keyboard.press('Backspace');
    else await page.keyboard.type(typed[i % typed.length]);
    times.push(await page.evaluate(() => window.__keyTime));
  }
  return times;
}

const profile = freshProfile();
const { child, url } = await startHost(profile.env);
let browser;
try {
  const seeded = await seed(url, options.customers);
  console.log(`seeded ${options.customers} customers in ${(seeded / 1000).toFixed(1)} s`);
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 1600, height: 840 }, locale: 'zh-CN' });
  const opens = [];
  for (let run = 0; run < options.runs; run++) opens.push(await openTime(page, url));
  const keys = await keystrokeTimes(page, options.keys);
  console.log(`open: ${opens.map((t) => t.toFixed(0)).join(', ')} ms`);
  console.log(`keystroke: ${keys.map((t) => t.toFixed(0)).join(', ')} ms`);
  figure('customers.open.median', median(opens), 'ms');
  figure('customers.keystroke.median', median(keys), 'ms');
  figure('customers.keystroke.p90', quantile(keys, 0.9), 'ms');
} finally {
  await browser?.close();
  child.kill('SIGTERM');
  profile.remove();
}
