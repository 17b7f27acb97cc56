// Start-up to first painted content: the product against the bare reference window, run
// alternately (each from fresh per-user folders) through bench/first_paint.
//
//   node bench/startup.mjs [--runs 10] [--timeout 60] [--product PATH] [--bare PATH]
// Needs TARNWICK_BUILD_DIR and DISPLAY (a private Xvfb is started without).
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';

import { startXvfb } from '../tests/e2e/webdriver.mjs';
import { buildDir, figure, freshProfile, median, parseArgs } from './stats.mjs';

const run = promisify(execFile);
const build = buildDir();
const options = parseArgs(process.argv.slice(2), {
  runs: 10, timeout: 60,
  product: path.join(build, 'tarnwick-box'), bare: path.join(build, 'bench', 'bare_window'),
});
const firstPaint = path.join(build, 'bench', 'first_paint');

async function measure(program, display) {
  const profile = freshProfile();
  try {
    const env = { ...process.env, ...profile.env, ...(display ? { DISPLAY: display } : {}) };
    const { stdout } = await run(firstPaint, ['--timeout', String(options.timeout), '--', program],
      { env, timeout: (options.timeout + 15) * 1000 });
    const fields = Object.fromEntries(stdout.trim().split(/\s+/).map((f) => f.split('=')));
    return { window: Number(fields.window_ms), paint: Number(fields.paint_ms) };
  } catch (error) {
    throw new Error(`${path.basename(program)}: ${(error.stderr || error.message).trim()}`);
  } finally {
    profile.remove();
  }
}

async function main() {
  const xvfb = process.env.DISPLAY ? null : await startXvfb();
  const programs = { product: options.product, bare: options.bare };
  const results = { product: [], bare: [] };
  try {
    for (let i = 0; i < options.runs; i++) {
      // Alternating which goes first keeps a warm-up or a drifting load from favouring one.
      const order = i % 2 === 0 ? ['product', 'bare'] : ['bare', 'product'];
      const line = [];
      for (const name of order) {
        const result = await measure(programs[name], xvfb?.name);
        results[name].push(result);
        line.push(`${name} window ${result.window.toFixed(0)} ms, painted ${result.paint.toFixed(0)} ms`);
      }
      console.log(`startup: run ${i + 1}/${options.runs}: ${line.join('; ')}`);
    }
  } finally {
    if (xvfb) await xvfb.stop();
  }
  const paints = (name) => results[name].map((r) => r.paint);
  const paint = (name) => median(paints(name));
  const window = (name) => median(results[name].map((r) => r.window));
  const spread = (name) => `${Math.min(...paints(name)).toFixed(0)}–${Math.max(...paints(name)).toFixed(0)} ms`;
  console.log(`startup: median first paint: product ${paint('product').toFixed(1)} ms, ` +
    `bare ${paint('bare').toFixed(1)} ms, ratio ${(paint('product') / paint('bare')).toFixed(3)}; ` +
    `median window shown: product ${window('product').toFixed(1)} ms, bare ${window('bare').toFixed(1)} ms; ` +
    `first paint range: product ${spread('product')}, bare ${spread('bare')}`);
  figure('startup.product.paint', paint('product'), 'ms');
  figure('startup.bare.paint', paint('bare'), 'ms');
  figure('startup.ratio', paint('product') / paint('bare'), 'x');
}

main().catch((error) => {
  console.error(`startup: ${error.message}`);
  process.exit(1);
});
