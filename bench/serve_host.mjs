// The host in serve mode for the page benchmarks: start it on a profile, call an operation
// over loopback, stop it, and find its files.
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { buildDir } from './stats.mjs';

export function startHost(env) {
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

export function stopHost(child) {
  return new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// Calls one bound operation with `args` (none: so that the host makes its database).
export async function callHost(url, operation, args = []) {
  const address = new URL(url);
  const token = new URLSearchParams(address.hash.slice(1)).get('token');
  const response = await fetch(`${address.origin}/api/${operation}`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  if (!response.ok) throw new Error(`${operation}: HTTP ${response.status}`);
}

export function findFile(dir, name) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isFile() && entry.name === name) return full;
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    }
  }
  return null;
}

// Loads the page afresh and times, in the page, from a click on the rail button `label` to the
// end of the frame in which `readySelector` first matches. `page` is a Playwright page or a
// bare one (bare_chromium.mjs).
export async function railOpenTime(page, url, label, readySelector) {
  await page.goto('about:blank');
  await page.goto(url);
  return page.evaluate(([name, ready]) => new Promise((resolve) => {
    const open = (button) => {
      const start = performance.now();
      const check = () => {
        if (document.querySelector(ready)) requestAnimationFrame(() => resolve(performance.now() - start));
        else requestAnimationFrame(check);
      };
      button.click();
      check();
    };
    const findButton = () => {
      const button = document.querySelector(`nav button[aria-label="${name}"]`);
      if (button) open(button);
      else requestAnimationFrame(findButton);
    };
    findButton();
  }), [label, readySelector]);
}

// Processor time the process has used so far, in milliseconds (10 ms steps on Linux):
// unlike the wall clock, it shows the host's own work when other programs share the cores.
export function processorMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

// The host's processor time for one call of `operation` from the page, over `runs` calls.
export async function hostProcessorTimes(page, pid, operation, runs) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    const before = processorMs(pid);
    await page.evaluate((name) => window.tarnwickHost[name]().then(() => undefined), operation);
    times.push(processorMs(pid) - before);
  }
  return times;
}

// One call of `operation` from the page, split where the time goes: until the answer's
// head arrives (the host's work and the wait for it), reading the body (transfer), decoding
// it and JSON.parse. Made with fetch as the binding makes it.
export function callPhases(page, operation) {
  return page.evaluate(async (name) => {
    const token = new URLSearchParams(window.location.hash.slice(1)).get('token')
      ?? window.sessionStorage.getItem('tarnwick-box:host-token');
    const start = performance.now();
    const response = await fetch(`/api/${name}`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: '[]',
    });
    const head = performance.now();
    const bytes = await response.arrayBuffer();
    const body = performance.now();
    const text = new TextDecoder().decode(bytes);
    const decoded = performance.now();
    JSON.parse(text);
    const parsed = performance.now();
    return { head: head - start, body: body - head, decode: decoded - body, parse: parsed - decoded,
      bytes: bytes.byteLength };
  }, operation);
}

export function describePhases(phases) {
  const ms = (key) => phases.map((p) => p[key].toFixed(0)).join('/');
  return `head ${ms('head')} ms, body ${ms('body')} ms, decode ${ms('decode')} ms, parse ${ms('parse')} ms, ` +
    `${(phases[0].bytes / 1e6).toFixed(2)} MB`;
}

// Processor time of the renderer processes of the browsers this script launched, in milliseconds.
export function rendererProcessorMs() {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      parents.set(Number(entry), Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const root = process.pid;
  const below = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) if (at === root) return true;
    return false;
  };
  let total = 0;
  for (const pid of parents.keys()) {
    if (!below(pid)) continue;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) total += processorMs(pid);
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

// railOpenTime, with the processor time the host and the page's renderer spent meanwhile.
export async function railOpenWithProcessor(page, url, label, readySelector, hostPid) {
  await page.goto('about:blank');
  const host = processorMs(hostPid);
  const renderer = rendererProcessorMs();
  const time = await railOpenTime(page, url, label, readySelector);
  return { time, host: processorMs(hostPid) - host, renderer: rendererProcessorMs() - renderer };
}
