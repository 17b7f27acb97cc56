// The host in serve mode for the page benchmarks: start it on a profile, call an operation
// over loopback, stop it, and find its files.
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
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
// end of the frame in which `readySelector` first matches.
export async function railOpenTime(page, url, label, readySelector) {
  await page.goto('about:blank');
  await page.goto(url);
  await page.getByRole('button', { name: label, exact: true }).waitFor();
  return page.evaluate(([name, ready]) => new Promise((resolve) => {
    const button = document.querySelector(`nav button[aria-label="${name}"]`);
    const start = performance.now();
    const check = () => {
      if (document.querySelector(ready)) requestAnimationFrame(() => resolve(performance.now() - start));
      else requestAnimationFrame(check);
    };
    button.click();
    check();
  }), [label, readySelector]);
}
