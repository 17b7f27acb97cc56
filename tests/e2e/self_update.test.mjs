// The window's side of the self-update on a real X server: a freshly updated program reports
// health through its interface, and the update shut-down event closes every main window with
// its bounds saved. TARNWICK_BUILD_DIR names the build folder.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  chmodSync, copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, statSync, writeFileSync,
} from 'node:fs';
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

// The per-user folders of the isolated driver, for programs started without it.
function folderEnv(root, display) {
  const folder = (name) => path.join(root, name);
  return {
    ...process.env, DISPLAY: display.name, NO_AT_BRIDGE: '1', HOME: folder('home'),
    XDG_CONFIG_HOME: folder('config'), XDG_CACHE_HOME: folder('cache'), XDG_DATA_HOME: folder('data'),
    TMPDIR: folder('tmp'), XDG_RUNTIME_DIR: folder('runtime'), TARNWICK_FX_BASE_URL: 'http://127.0.0.1:9',
  };
}

// Ids of the running processes whose program file is `file`.
function processesOf(file) {
  const ids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === file) ids.push(Number(entry));
    } catch {
      // gone, or not ours to read
    }
  }
  return ids;
}

function exitOf(child) {
  return new Promise((resolve) => child.on('exit', (code) => resolve(code)));
}

// -1 when a window went away while the tree was read.
async function mainWindowCount(display) {
  try {
    const { stdout } = await onDisplay(display, 'xwininfo', '-root', '-tree');
    return stdout.split('\n').filter((line) => line.includes('"塔文盒子"')).length;
  } catch {
    return -1;
  }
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
    const second = spawn(program, [], { stdio: 'ignore', env: folderEnv(env.root, display) });
    const secondExit = exitOf(second);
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

  it('the helper keeps a snapshot of the data, installs a new version whose window reports health, and keeps no backup of the program', async () => {
    const install = path.join(env.root, 'install');
    mkdirSync(install, { recursive: true });
    const target = path.join(install, 'tarnwick-box');
    const staged = path.join(install, '.tarnwick-box-update-e2e');
    copyFileSync(program, target);
    copyFileSync(program, staged);
    chmodSync(target, 0o700);
    chmodSync(staged, 0o700);
    const bytes = readFileSync(staged);
    const health = path.join(env.root, 'tmp', 'tarnwick-box-updater-helper', 'updated.healthy');
    // The starter has already ended: the helper goes straight to replacing.
    const starter = spawn('true');
    await exitOf(starter);
    const helper = spawn(program, [
      '--tarnwick-apply-update', `--target=${target}`, `--staged=${staged}`, `--health=${health}`,
      `--size=${bytes.length}`, `--sha256=${createHash('sha256').update(bytes).digest('hex')}`,
      `--pid=${starter.pid}`,
    ], { stdio: ['ignore', 'ignore', 'pipe'], env: folderEnv(env.root, display) });
    let errors = '';
    helper.stderr.on('data', (chunk) => { errors += chunk; });
    assert.equal(await exitOf(helper), 0);
    assert.equal(errors, '');
    // The data as it was before the new version opened it.
    const snapshots = readdirSync(path.join(env.root, 'config', 'TarnwickBox', 'snapshots'));
    assert.equal(snapshots.filter((name) => /^snapshot-\d{8}T\d{9}-update\.zip$/.test(name)).length, 1, snapshots.join());
    assert.equal(readFileSync(health, 'utf8'), 'ok');
    assert.ok(!existsSync(`${target}.previous`));
    assert.ok(!existsSync(staged));
    const running = processesOf(target);
    assert.equal(running.length, 1);
    await until(async () => (await mainWindowCount(display)) === 1, 'the new version\'s window');
    process.kill(running[0], 'SIGKILL');
  });
});
