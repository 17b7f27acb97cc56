// Document exports with the interface's own modules in node (the same V8 and the same
// libraries as a window): the first PDF of a 40-line packing list with 40 product pictures,
// including the PDF library's load and the font's fetch from a loopback server; a second
// export; a 50-line quotation workbook to bytes; and the size of a PDF without pictures.
//
//   node bench/document_export.mjs [--runs 3]
// Needs TARNWICK_BUILD_DIR (the PDF font the build made).
import { readFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { buildDir, figure, median, parseArgs } from './stats.mjs';

const options = parseArgs(process.argv.slice(2), { runs: 3 });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'frontend', 'package.json'));
const { createServer } = await import(pathToFileURL(require.resolve('vite')).href);
const font = readFileSync(path.join(buildDir(), 'interface', 'NotoSansCJKsc-Regular.otf'));

const fontServer = createHttpServer((request, response) => {
  response.writeHead(200, { 'content-type': 'font/otf', 'content-length': font.length });
  response.end(font);
});
await new Promise((resolve) => fontServer.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${fontServer.address().port}`;

const vite = await createServer({ root: path.join(root, 'frontend'), logLevel: 'error', server: { middlewareMode: true } });
const load = (file) => vite.ssrLoadModule(path.join(root, 'frontend/src/documents/output', file));
const { documentPdfBytes } = await load('pdf/exportPdf.ts');
const { loadCjkFont } = await load('pdf/font.ts');
const { documentWorkbookBytes } = await load('workbook/exportWorkbook.ts');
const { sampleDocument, PNG_DATA_URL, JPEG_DATA_URL } = await load('testing/samples.ts');

const fetchFont = (url) => fetch(origin + url);
// Wall time, and the process's CPU time beside it: on a shared machine the second says what
// the work itself cost.
const time = async (work) => {
  const start = performance.now();
  const cpu = process.cpuUsage();
  const result = await work();
  const used = process.cpuUsage(cpu);
  return [performance.now() - start, result, (used.user + used.system) / 1000];
};

const packing = sampleDocument('packing-list', 40);
packing.items = packing.items.map((item, i) => ({ ...item, imageDataUrl: i % 2 ? JPEG_DATA_URL : PNG_DATA_URL }));

// The first export of the window: nothing loaded yet.
const [first, firstBytes, firstCpu] = await time(async () => {
  await loadCjkFont(fetchFont);
  return documentPdfBytes(packing);
});
figure('documents.pdf.first', first, 'ms');
figure('documents.pdf.first_cpu', firstCpu, 'ms');
const later = [];
for (let run = 0; run < options.runs; run += 1) later.push(await time(() => documentPdfBytes(packing)));
figure('documents.pdf.second', later[0][0], 'ms');
figure('documents.pdf.later_median', median(later.map(([wall]) => wall)), 'ms');
figure('documents.pdf.later_cpu_median', median(later.map(([, , cpu]) => cpu)), 'ms');
figure('documents.pdf.pictures_size', firstBytes.length / 1024, 'KiB');

const plain = await documentPdfBytes(sampleDocument('packing-list', 40));
figure('documents.pdf.plain_size', plain.length / 1024, 'KiB');

const quotation = sampleDocument('quotation', 50);
const books = [];
for (let run = 0; run <= options.runs; run += 1) books.push(await time(() => documentWorkbookBytes(quotation)));
figure('documents.xlsx.first', books[0][0], 'ms');
figure('documents.xlsx.later_median', median(books.slice(1).map(([wall]) => wall)), 'ms');
figure('documents.xlsx.later_cpu_median', median(books.slice(1).map(([, , cpu]) => cpu)), 'ms');

await vite.close();
fontServer.close();
