// The editor's and the orders view's lookups in headless Chromium: the customer search over a
// large book and the product search over a large library, timed per keystroke while a query
// is typed one character at a time.
//
//   node bench/lookup_search.mjs [--customers 5000] [--products 2000] [--runs 5]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';

const options = parseArgs(process.argv.slice(2), { customers: 5000, products: 2000, runs: 5 });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const frontend = path.join(root, 'frontend');
const require = createRequire(path.join(frontend, 'package.json'));
const { chromium } = require('playwright-core');
const { build } = await import(require.resolve('vite'));

// The two searches as the page runs them, bundled into one script.
async function bundle() {
  const dir = mkdtempSync(path.join(tmpdir(), 'tarnwick-lookup-'));
  const entry = path.join(dir, 'entry.ts');
  writeFileSync(entry, `
export { searchCustomers } from ${JSON.stringify(path.join(frontend, 'src/customers/customerSearch.ts'))};
export { searchProductLibrary } from ${JSON.stringify(path.join(frontend, 'src/documents/model/productSearch.ts'))};
`);
  await build({
    root: frontend, logLevel: 'silent', configFile: false,
    build: { outDir: dir, emptyOutDir: false, minify: true,
      lib: { entry, formats: ['iife'], name: 'lookups', fileName: () => 'lookups.js' } },
  });
  const code = readFileSync(path.join(dir, 'lookups.js'), 'utf8');
  rmSync(dir, { recursive: true, force: true });
  return code;
}

function inPage({ customers, products, runs }) {
  const { searchCustomers, searchProductLibrary } = window.lookups;
  const book = Array.from({ length: customers }, (_, i) => ({
    id: `c-${i}`, company: `Bench Trading ${String(i).padStart(5, '0')}`, contactName: `Buyer ${i}`,
    email: `buyer${i}@bench.example`, phone: `+1 555 ${i}`, whatsapp: i % 3 ? '' : `+86 138-${i} 000`,
  }));
  const library = Array.from({ length: products }, (_, i) => ({
    sku: `SKU-${String(i).padStart(5, '0')}`, name: `收纳箱 ${i}`, englishName: `Storage box ${i}`,
    category: '家居', material: i % 2 ? 'PP' : 'ABS', hsCode: '3924.90',
  }));
  const typed = (query, search) => {
    const times = [];
    for (let run = 0; run < runs; run += 1) {
      for (let end = 1; end <= query.length; end += 1) {
        const start = performance.now();
        search(query.slice(0, end));
        times.push(performance.now() - start);
      }
    }
    return times;
  };
  return {
    customer: typed('bench trading 04999', (q) => searchCustomers(q, book)),
    phone: typed('138 4998', (q) => searchCustomers(q, book)),
    product: typed('storage box 1999', (q) => searchProductLibrary(q, library)),
  };
}

const code = await bundle();
const profile = freshProfile();
const context = await chromium.launchPersistentContext(path.join(profile.root, 'chromium'), {
  executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  await page.addScriptTag({ content: code });
  const times = await page.evaluate(inPage, options);
  for (const [name, values] of Object.entries(times)) {
    figure(`lookup_${name}_keystroke_median`, median(values), 'ms');
    figure(`lookup_${name}_keystroke_p95`, quantile(values, 0.95), 'ms');
    figure(`lookup_${name}_keystroke_max`, Math.max(...values), 'ms');
  }
} finally {
  await context.close();
  profile.remove();
}
