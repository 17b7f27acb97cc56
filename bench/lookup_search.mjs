// The editor's and the orders view's lookups in headless Chromium: the customer search over a
// large book and the product search over a large library, timed per keystroke while a query
// is typed one character at a time. Beside the wall-clock figures, the renderer's main-thread
// CPU time per keystroke, which a busy machine inflates less.
//
//   node bench/lookup_search.mjs [--customers 5000] [--products 2000] [--runs 5]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { figure, median, parseArgs, quantile } from './stats.mjs';
import { tracedCpu } from './trace_cpu.mjs';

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

// Builds the book and the library in the page and the typing that each figure times.
function setUp({ customers, products, runs }) {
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
  const queries = {
    customer: ['bench trading 04999', (q) => searchCustomers(q, book)],
    phone: ['138 4998', (q) => searchCustomers(q, book)],
    product: ['storage box 1999', (q) => searchProductLibrary(q, library)],
  };
  window.typeQuery = (name) => typed(...queries[name]);
  return Object.keys(queries);
}

const code = await bundle();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage();
  await page.addScriptTag({ content: code });
  const names = await page.evaluate(setUp, options);
  for (const name of names) {
    const { result: values, cpu } = await tracedCpu(browser, page, () =>
      page.evaluate((query) => window.typeQuery(query), name));
    figure(`lookup_${name}_keystroke_median`, median(values), 'ms');
    figure(`lookup_${name}_keystroke_p95`, quantile(values, 0.95), 'ms');
    figure(`lookup_${name}_keystroke_max`, Math.max(...values), 'ms');
    // The first key of the first run also makes the search keys of every record.
    figure(`lookup_${name}_first_keystroke`, values[0], 'ms');
    figure(`lookup_${name}_keystroke_cpu`, cpu / values.length, 'ms');
  }
} finally {
  await browser.close();
}
