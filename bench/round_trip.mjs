// Bound-call round trip in the real window, driven through WebKitWebDriver: sequential awaited
// calls timed one by one in the page, then batches of concurrent calls under Promise.all.
//
//   node bench/round_trip.mjs [--sequential 2000] [--concurrent 1000] [--rounds 3]
//                             [--operation GetAppVersion] [--binary PATH] [--reference PATH|none]
// The reference is bench's bare window answering the same calls at once on its main thread.
// Needs TARNWICK_BUILD_DIR (unless --binary) and DISPLAY (a private Xvfb is started without).
import path from 'node:path';

import { startDriver, startXvfb } from '../tests/e2e/webdriver.mjs';
import { buildDir, figure, freshProfile, median, parseArgs, quantile } from './stats.mjs';

const options = parseArgs(process.argv.slice(2), {
  sequential: 2000, concurrent: 1000, rounds: 3, warmup: 200, operation: 'GetAppVersion', binary: '',
  reference: '',
});
const binary = options.binary || path.join(buildDir(), 'tarnwick-box');
if (options.reference === '') options.reference = path.join(buildDir(), 'bench', 'bare_window');
if (options.reference === 'none') options.reference = '';

// WebKit coarsens performance.now() to whole milliseconds, too coarse for calls that take a
// fraction of one. So each call starts right on a clock edge, and after the answer the page
// spins to the next edge: the spin count, against the count of a whole step, tells how much of
// the last step was left. Durations come out to a few microseconds; `raw` keeps the plain
// performance.now() differences for comparison. Losing the processor while spinning makes a
// call look longer, never shorter, so the same loop is also run over an already resolved
// promise: what that shows is the method's own floor on this machine at that moment.
const clock = `
  const now = () => performance.now();
  const spin = (from) => { let n = 0; while (now() === from) n++; return n; };
  const edge = () => { const t = now(); spin(t); return now(); };
  const stepSize = () => {
    let step = Infinity;
    for (let k = 0; k < 20; k++) { const t = edge(); spin(t); step = Math.min(step, now() - t); }
    return step;
  };
  const spinsPerStep = () => {
    const counts = [];
    for (let k = 0; k < 15; k++) { const t = edge(); counts.push(spin(t)); }
    return Math.max(...counts);  // a step the thread lost to another process spins less
  };`;

const timerStep = `${clock} return stepSize();`;

const sequential = `${clock}
  const [operation, count] = arguments;
  const call = operation ? () => window.tarnwickHost[operation]() : () => Promise.resolve();
  const step = stepSize();
  let perStep = spinsPerStep();
  const times = new Array(count), raw = new Array(count);
  let answer;
  for (let i = 0; i < count; i++) {
    if (i % 250 === 249) perStep = spinsPerStep();  // the machine's load drifts
    const start = edge();
    answer = await call();
    const end = now();
    const left = Math.min(1, spin(end) / perStep) * step;
    raw[i] = end - start;
    times[i] = Math.max(0, end + step - left - start);
  }
  return { times, raw, answer };`;

// Plain back-to-back calls timed as one block: the mean per call without any spinning.
const block = `
  const [operation, count] = arguments;
  const host = window.tarnwickHost;
  const start = performance.now();
  for (let i = 0; i < count; i++) await host[operation]();
  return (performance.now() - start) / count;`;

const concurrent = `
  const [operation, count] = arguments;
  const host = window.tarnwickHost;
  const start = performance.now();
  const answers = await Promise.all(Array.from({ length: count }, () => host[operation]()));
  return { total: performance.now() - start, answered: answers.length };`;

async function evaluate(session, body, ...args) {
  const result = await session.evaluate(body, ...args);
  if (result.error !== undefined) throw new Error(`page error: ${result.error}`);
  return result.value;
}

// One program in one WebDriver session; prints its lines and figures under `key`.
async function measure(label, key, binary, args, env) {
  const driver = await startDriver({ env });
  let session;
  const say = (text) => console.log(`round_trip (${label}): ${text}`);
  const ms = (value) => `${value.toFixed(3)} ms`;
  try {
    session = await driver.newSession({ binary, args });
    await session.setTimeouts({ script: 300000 });
    await session.waitFor(`return typeof window.tarnwickHost?.${options.operation} === 'function'`,
      { timeout: 30000 });
    const step = await evaluate(session, timerStep);
    const warm = await evaluate(session, sequential, options.operation, options.warmup);
    say(`${options.operation}() answers ${JSON.stringify(warm.answer)}; performance.now() step ${ms(step)}`);

    const { times, raw } = await evaluate(session, sequential, options.operation, options.sequential);
    const blockMean = await evaluate(session, block, options.operation, options.sequential);
    const floor = (await evaluate(session, sequential, null, options.sequential)).times;
    say(`${options.sequential} sequential calls: median ${ms(median(times))}, ` +
      `p90 ${ms(quantile(times, 0.9))}, p99 ${ms(quantile(times, 0.99))}, max ${ms(Math.max(...times))}, ` +
      `mean ${ms(times.reduce((a, b) => a + b, 0) / times.length)}`);
    say(`  raw performance.now() differences: median ${ms(median(raw))}, p99 ${ms(quantile(raw, 0.99))}; ` +
      `${options.sequential} plain calls in one block: ${ms(blockMean)} each`);
    say(`  method floor (the same loop over a resolved promise): median ${ms(median(floor))}, ` +
      `p99 ${ms(quantile(floor, 0.99))}`);

    const totals = [];
    for (let round = 0; round < options.rounds; round++) {
      const { total, answered } = await evaluate(session, concurrent, options.operation, options.concurrent);
      if (answered !== options.concurrent) throw new Error(`only ${answered} answers`);
      totals.push(total);
    }
    say(`${options.concurrent} concurrent calls, ${options.rounds} rounds: ` +
      `${totals.map((t) => t.toFixed(1)).join(', ')} ms`);

    figure(`${key}.sequential.median`, median(times), 'ms');
    figure(`${key}.sequential.p99`, quantile(times, 0.99), 'ms');
    figure(`${key}.sequential.block_mean`, blockMean, 'ms');
    figure(`${key}.concurrent.total`, median(totals), 'ms');
    figure(`${key}.floor.p99`, quantile(floor, 0.99), 'ms');
  } finally {
    if (session) await session.close();
    await driver.stop();
  }
}

async function main() {
  const display = process.env.DISPLAY ? null : await startXvfb();
  const programs = [['product', 'round_trip', binary, ['--tarnwick-automation']]];
  // The same calls answered at once by a bare window: what WebKit's messaging alone costs.
  if (options.reference) {
    programs.push(['reference', 'round_trip.reference', options.reference, ['--automation', '--echo-handler']]);
  }
  try {
    for (const [label, key, program, args] of programs) {
      const profile = freshProfile();
      try {
        await measure(label, key, program, args,
          { ...process.env, ...profile.env, ...(display ? { DISPLAY: display.name } : {}) });
      } finally {
        profile.remove();
      }
    }
  } finally {
    if (display) await display.stop();
  }
}

main().catch((error) => {
  console.error(`round_trip: ${error.message}`);
  process.exit(1);
});
