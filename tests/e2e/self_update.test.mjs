// The window's side of the self-update on a real X server: a freshly updated program reports
// health through its interface, and the update shut-down event closes every main window with
// its bounds saved. TARNWICK_BUILD_DIR names the build folder.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { isolatedDriver, onDisplay, openProgram } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');

async function until(check, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

async function mainWindowCount(display) {
  const { stdout } = await onDisplay(display, 'xwininfo', '-root', '-tree');
  return stdout.split('\n').filter((line) => line.includes('"塔文盒子"')).length;
}

describe('self-update in the window', () => {
  let display;
  let env;
  before(async () => {
    display = await startXvfb();
    env = await isolatedDriver(display);
  });
  after(async () => {
    await env?.stop();
    await display?.stop();
  });

  it('writes the health file once the interface has started and both stores opened', async () => {
    const health = path.join(env.root, 'tmp', 'tarnwick-box-updater-e2e', 'updated.healthy');
    const session = await openProgram(env.driver, program, [`--update-health=${health}`]);
    await until(() => existsSync(health), 'the health file');
    assert.equal(readFileSync(health, 'utf8'), 'ok');
    assert.equal(statSync(health).mode & 0o777, 0o600);
    assert.equal(statSync(path.dirname(health)).mode & 0o777, 0o700);
    for (const db of ['customers.db', 'products.db']) {
      assert.ok(existsSync(path.join(env.root, 'config', 'TarnwickBox', db)), db);
    }
    await session.close();
  });

  it('closes every main window with its bounds saved when an update is applied', async () => {
    const stateFile = path.join(env.root, 'config', 'TarnwickBox', 'window-state.json');
    const first = await openProgram(env.driver, program);
    // The driver runs one session at a time: the second window is a plain process with the
    // same per-user folders.
    const folder = (name) => path.join(env.root, name);
    const second = spawn(program, [], {
      stdio: 'ignore',
      env: { ...process.env, DISPLAY: display.name, NO_AT_BRIDGE: '1', HOME: folder('home'),
             XDG_CONFIG_HOME: folder('config'), XDG_CACHE_HOME: folder('cache'), XDG_DATA_HOME: folder('data'),
             TMPDIR: folder('tmp'), XDG_RUNTIME_DIR: folder('runtime'), TARNWICK_FX_BASE_URL: 'http://127.0.0.1:9' },
    });
    const secondExit = new Promise((resolve) => second.on('exit', (code) => resolve(code)));
    await until(async () => (await mainWindowCount(display)) === 2, 'two main windows');
    // What ApplyUpdate does once the helper runs: signal the per-user shut-down event.
    mkdirSync(path.join(env.root, 'runtime'), { recursive: true, mode: 0o700 });
    writeFileSync(path.join(env.root, 'runtime', 'tarnwick-box-update-shutdown'), '', { mode: 0o600 });
    await until(async () => (await mainWindowCount(display)) === 0, 'both windows to close');
    assert.equal(await secondExit, 0);
    const saved = JSON.parse(readFileSync(stateFile, 'utf8'));
    assert.equal(saved.expandedBounds.Width, 1600);
    assert.equal(saved.expandedBounds.Height, 840);
    await first.close();
  });
});
