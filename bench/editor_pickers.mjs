// The document editor's pickers in headless Chromium against the host in serve mode: a key
// typed into the buyer's customer picker over a large customer book, and into a line's product
// picker over a large library, timed from keydown to the frame that shows the options. The
// first key of each picker also reads its list from the host and is reported on its own.
//
//   TARNWICK_BUILD_DIR=build node bench/editor_pickers.mjs [--customers 5000] [--products 2000]
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { callHost, startHost, stopHost } from './serve_host.mjs';
import { figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';
import { tracedCpu } from './trace_cpu.mjs';

const options = parseArgs(process.argv.slice(2), { customers: 5000, products: 2000 });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'frontend', 'package.json'));
const { chromium } = require('playwright-core');

const companyOf = (i) => `Bench Trading ${String(i).padStart(5, '0')}`;
const customer = (i) => ({
  id: '', company: companyOf(i), contactName: `Buyer ${i}`,
  email: `buyer${i}@bench.example`, phone: `+1 555 ${i}`, whatsapp: i % 3 ? '' : `+86 138-${i} 000`,
});
const product = (i) => ({
  id: '', sku: `SKU-${String(i).padStart(5, '0')}`, name: `收纳箱 ${i}`, englishName: `Storage box ${i}`,
  category: '家居', material: i % 2 ? 'PP' : 'ABS', hsCode: '3924.90', unit: 'PCS', moq: 100, unitsPerCarton: 24,
});

// Through the host's own operations, a few at a time.
async function seed(url, operation, count, make) {
  for (let start = 0; start < count; start += 25) {
    const batch = [];
    for (let i = start; i < Math.min(count, start + 25); i++) batch.push(callHost(url, operation, [make(i)]));
    await Promise.all(batch);
  }
}

// In the page: the next key in the focused picker, from its keydown to the end of the first
// frame in which its list shows `expected` options or more.
function watchKey(expected) {
  window.__keyTime = new Promise((resolve) => {
    const input = document.activeElement;
    const list = document.getElementById(input.getAttribute('aria-controls'));
    let start = 0;
    input.addEventListener('keydown', (event) => { start = event.timeStamp; }, { once: true, capture: true });
    const check = () => {
      if (start > 0 && list.querySelectorAll('[role="option"]').length >= expected) {
        setTimeout(() => resolve(performance.now() - start), 0);
      } else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}

// Types `query` a key at a time into the focused picker, then takes it back again.
async function typeTimes(page, query) {
  const times = [];
  for (let end = 1; end <= query.length; end++) {
    await page.evaluate(watchKey, 1);
    await page.keyboard.type(query[end - 1]);
    times.push(await page.evaluate(() => window.__keyTime));
  }
  for (let end = query.length - 1; end >= 1; end--) {
    await page.evaluate(watchKey, 1);
    await page.keyboard.press('Backspace');
    times.push(await page.evaluate(() => window.__keyTime));
  }
  return times;
}

async function measure(browser, page, name, query) {
  const [first, ...rest] = await typeTimes(page, query);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  const { result: traced, cpu: tracedMs } = await tracedCpu(browser, page, () => typeTimes(page, query));
  const cpu = tracedMs / traced.length;
  const times = [...rest, ...traced];
  console.log(`${name}: first key ${first.toFixed(1)} ms, then median ${median(times).toFixed(1)} ms, main-thread CPU ${cpu.toFixed(2)} ms a key`);
  figure(`pickers.${name}.first_key`, first, 'ms');
  figure(`pickers.${name}.keystroke.median`, median(times), 'ms');
  figure(`pickers.${name}.keystroke.p90`, quantile(times, 0.9), 'ms');
  figure(`pickers.${name}.keystroke.cpu`, cpu, 'ms');
}

const profile = freshProfile();
const host = await startHost(profile.env);
let browser;
try {
  const seedStart = performance.now();
  await seed(host.url, 'SaveCustomerContact', options.customers, customer);
  await seed(host.url, 'SaveProduct', options.products, product);
  console.log(`seeded ${options.customers} customers and ${options.products} products in ${((performance.now() - seedStart) / 1000).toFixed(1)} s`);
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 1600, height: 840 }, locale: 'zh-CN' });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  const address = new URL(host.url);
  address.searchParams.set('documentTool', 'quotation');
  await page.goto(address.toString());
  await page.getByRole('tab', { name: '交易双方' }).click();
  await page.getByRole('combobox', { name: '买方搜索客户' }).focus();
  // The last record's own name: every prefix of it matches at least that record.
  await measure(browser, page, 'customer', companyOf(options.customers - 1).toLowerCase());
  await page.getByRole('tab', { name: '产品明细' }).click();
  await page.getByRole('combobox', { name: '搜索产品库 1' }).focus();
  await measure(browser, page, 'product', `storage box ${options.products - 1}`);
} finally {
  await browser?.close();
  await stopHost(host.child);
  profile.remove();
}
