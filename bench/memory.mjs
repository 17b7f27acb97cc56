// Idle memory of the product against the bare reference window: both start from fresh
// per-user folders, sit idle, then the Pss of each process tree (the program and every
// descendant: WebKitWebProcess, WebKitNetworkProcess ...) is summed from smaps_rollup.
// Both run at the same time so that neither sees a quieter machine; the libraries they share
// with each other count half to each, as Pss does.
//
//   node bench/memory.mjs [--idle 60] [--product PATH] [--bare PATH]
// Needs TARNWICK_BUILD_DIR and DISPLAY (a private Xvfb is started without).
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { startXvfb } from '../tests/e2e/webdriver.mjs';
import { buildDir, figure, freshProfile, parseArgs } from './stats.mjs';

const build = buildDir();
const options = parseArgs(process.argv.slice(2), {
  idle: 60, product: path.join(build, 'tarnwick-box'), bare: path.join(build, 'bench', 'bare_window'),
});

function readOrEmpty(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return '';  // the process ended meanwhile
  }
}

// pid → parent pid for every process now running.
function parents() {
  const map = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = readOrEmpty(`/proc/${entry}/stat`);
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.length > 1) map.set(Number(entry), Number(fields[1]));
  }
  return map;
}

function tree(root) {
  const map = parents();
  const members = [root];
  for (let i = 0; i < members.length; i++) {
    for (const [pid, parent] of map) if (parent === members[i]) members.push(pid);
  }
  return members;
}

// kB figures of one process: Pss, Rss and Private (clean + dirty).
function usage(pid) {
  const text = readOrEmpty(`/proc/${pid}/smaps_rollup`);
  const field = (name) => Number((text.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm')) || [])[1] || 0);
  const name = readOrEmpty(`/proc/${pid}/comm`).trim();
  return { pid, name, pss: field('Pss'), rss: field('Rss'),
    private: field('Private_Clean') + field('Private_Dirty') };
}

function start(program, display) {
  const profile = freshProfile();
  const env = { ...process.env, ...profile.env, ...(display ? { DISPLAY: display } : {}) };
  const child = spawn(program, [], { env, detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return { child, profile, stderr: () => stderr };
}

async function stop({ child, profile }) {
  if (child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
    if (!(await Promise.race([exited.then(() => true), sleep(5000).then(() => false)]))) {
      try { process.kill(-child.pid, 'SIGKILL'); } catch { /* already gone */ }
    }
  }
  profile.remove();
}

const mb = (kb) => (kb / 1024).toFixed(1);

async function main() {
  const xvfb = process.env.DISPLAY ? null : await startXvfb();
  const runs = { product: start(options.product, xvfb?.name), bare: start(options.bare, xvfb?.name) };
  const totals = {};
  try {
    await sleep(options.idle * 1000);
    for (const [name, { child, stderr }] of Object.entries(runs)) {
      if (child.exitCode !== null || child.signalCode !== null) {
        throw new Error(`${name} exited during the idle wait: ${stderr().trim()}`);
      }
      const processes = tree(child.pid).map(usage).filter((p) => p.rss > 0);
      const sum = (key) => processes.reduce((total, p) => total + p[key], 0);
      totals[name] = { pss: sum('pss'), private: sum('private'), rss: sum('rss') };
      console.log(`memory: ${name} after ${options.idle} s idle: Pss ${mb(sum('pss'))} MB ` +
        `(private ${mb(sum('private'))} MB, Rss ${mb(sum('rss'))} MB) in ${processes.length} processes: ` +
        processes.map((p) => `${p.name} ${mb(p.pss)}`).join(', '));
    }
  } finally {
    await Promise.all(Object.values(runs).map(stop));
    if (xvfb) await xvfb.stop();
  }
  console.log(`memory: Pss ratio product/bare ${(totals.product.pss / totals.bare.pss).toFixed(3)}, ` +
    `private ratio ${(totals.product.private / totals.bare.private).toFixed(3)}`);
  figure('memory.product.pss', totals.product.pss / 1024, 'MB');
  figure('memory.bare.pss', totals.bare.pss / 1024, 'MB');
  figure('memory.ratio', totals.product.pss / totals.bare.pss, 'x');
}

main().catch((error) => {
  console.error(`memory: ${error.message}`);
  process.exit(1);
});
