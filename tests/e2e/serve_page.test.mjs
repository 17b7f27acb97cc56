// The loopback serve mode seen by a real browser: Debian's headless Chromium loads the page
// from the printed address and the interface reaches the host through the served binding.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { firstLine } from './serve_process.mjs';
import { isolatedUserFolders } from './user_folders.mjs';

const run = promisify(execFile);
const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');

let root;
let folders;
let server;
let address;

// The page's DOM once its scripts ran, as Chromium renders it.
async function renderedDom(url) {
  const profile = mkdtempSync(path.join(root, 'chromium-'));
  const { stdout } = await run('chromium', [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--virtual-time-budget=5000', '--dump-dom', url,
  ], { timeout: 60000, maxBuffer: 16 << 20 });
  return stdout;
}

before(async () => {
  folders = isolatedUserFolders('tarnwick-serve-page-');
  root = folders.root;
  // The re-branded build: its name can only come from the host, never from the page's default.
  server = spawn(path.join(buildDir, 'tarnwick-box-acme'), ['--serve'], {
    env: { ...process.env, ...folders.env },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await firstLine(server);
  address = /^Tarnwick Box is serving at (http:\/\/127\.0\.0\.1:\d+\/#token=[A-Za-z0-9_-]{22,})$/.exec(line)[1];
});

after(async () => {
  if (server && server.exitCode === null) {
    const exited = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    assert.equal(await exited, 0);
  }
  await folders?.remove();
});

describe('served page in a browser', () => {
  it('shows the brand loaded from the host through the served binding', async () => {
    const dom = await renderedDom(address);
    assert.match(dom, /<span id="brand-name">阿克米盒子<\/span>/);
  });

  it('reports the host’s refusal when the address carries no token', async () => {
    const dom = await renderedDom(address.replace(/#token=.*/, ''));
    assert.doesNotMatch(dom, /id="brand-name"/);
    assert.match(dom, /role="alert">[^<]+</);
  });
});
