// Small helpers shared by the benchmark scripts: order statistics, fresh per-user folders,
// and the `figure` lines that run.sh collects into its summary.
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// The q-quantile (0..1) of `values` by the nearest-rank method; NaN for no values.
export function quantile(values, q) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const rank = Math.min(sorted.length, Math.max(1, Math.ceil(q * sorted.length)));
  return sorted[rank - 1];
}

// The middle value; the mean of the two middle ones for an even count.
export function median(values) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// A temporary home for one run: XDG folders and TMPDIR inside it, so every run starts from an
// empty profile. `remove()` deletes it.
export function freshProfile(prefix = 'tarnwick-bench-') {
  const root = mkdtempSync(path.join(tmpdir(), prefix));
  const env = {};
  for (const [name, folder] of [['XDG_CONFIG_HOME', 'config'], ['XDG_CACHE_HOME', 'cache'],
    ['XDG_DATA_HOME', 'data'], ['XDG_STATE_HOME', 'state'], ['TMPDIR', 'tmp']]) {
    env[name] = path.join(root, folder);
    mkdirSync(env[name]);
  }
  return { root, env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

// One summary figure: `figure <key> <value> <unit>`; run.sh reads these lines.
export function figure(key, value, unit) {
  const text = typeof value === 'number' ? (Number.isFinite(value) ? value.toFixed(3) : 'n/a') : value;
  console.log(`figure ${key} ${text} ${unit}`);
}

export function buildDir() {
  const dir = process.env.TARNWICK_BUILD_DIR;
  if (!dir) throw new Error('TARNWICK_BUILD_DIR is not set (the CMake build folder)');
  return path.resolve(dir);
}

// `--name value` pairs from argv, over `defaults`.
export function parseArgs(argv, defaults) {
  const options = { ...defaults };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!(name in defaults) || i + 1 >= argv.length) throw new Error(`unknown or incomplete option ${argv[i]}`);
    options[name] = typeof defaults[name] === 'number' ? Number(argv[i + 1]) : argv[i + 1];
  }
  return options;
}
