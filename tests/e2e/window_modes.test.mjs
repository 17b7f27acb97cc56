// The main window's modes, saved bounds, dragging and keep-above on a real X server:
// geometry is read from the server, not from the program.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { isolatedDriver, onDisplay, openProgram, windowGeometry } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');
const title = '塔文盒子';

// The X server applies a move or resize a moment after the program asks for it.
async function geometryBecomes(display, want) {
  let last;
  for (let i = 0; i < 50; i++) {
    const { x, y, width, height } = await windowGeometry(display, title);
    last = { x, y, width, height };
    if (Object.entries(want).every(([key, value]) => last[key] === value)) return last;
    await sleep(100);
  }
  assert.deepEqual(last, { ...last, ...want });
  return last;
}

// Quit saves the expanded bounds and ends the program; the driver then loses its session.
async function quit(session) {
  await session.execute('setTimeout(() => window.tarnwickHost.Quit(), 0); return 1;').catch(() => {});
  for (let i = 0; i < 50; i++) {
    try {
      await session.execute('return 1');
    } catch {
      break;
    }
    await sleep(100);
  }
  await session.close().catch(() => {});
}

const call = (session, script) => session.evaluate(`return await window.tarnwickHost.${script}`);

describe('main window modes without a window manager', () => {
  let display;
  let env;
  before(async () => {
    display = await startXvfb({ width: 1920, height: 1080 });
    env = await isolatedDriver(display);
  });
  after(async () => {
    await env?.stop();
    await display?.stop();
  });

  const stateFile = () => path.join(env.root, 'config', 'TarnwickBox', 'window-state.json');

  it('drags, collapses to the capsule, expands back and saves the bounds on quit', async () => {
    const session = await openProgram(env.driver, program);
    const start = await geometryBecomes(display, { width: 1600, height: 840 });

    await call(session, 'BeginWindowDrag(100, 100)');
    await call(session, 'MoveWindowDrag(180, 130)');
    await call(session, 'MoveWindowDrag(220, 160)');
    await call(session, 'EndWindowDrag()');
    await call(session, 'MoveWindowDrag(900, 900)');  // after the end: ignored
    const moved = await geometryBecomes(display, { x: start.x + 120, y: start.y + 60 });

    await call(session, 'SetWindowMode("idle", 0, 0, 1920, 1080, 1)');
    await geometryBecomes(display, { x: moved.x, y: moved.y, width: 92, height: 92 });
    await call(session, 'SetWindowMode("expanded", 0, 0, 1920, 1080, 1)');
    await geometryBecomes(display, { x: moved.x, y: moved.y, width: 1600, height: 840 });
    const bad = await session.evaluate(
      'try { await window.tarnwickHost.SetWindowMode("Idle", 0, 0, 1, 1, 1); return "resolved"; }' +
      ' catch (e) { return e.message; }');
    assert.equal(bad.value, 'unknown window mode "Idle"');

    await quit(session);
    const saved = JSON.parse(readFileSync(stateFile(), 'utf8'));
    assert.deepEqual(saved, { version: 1, expandedBounds: { X: moved.x, Y: moved.y, Width: 1600, Height: 840 } });
    assert.equal(statSync(stateFile()).mode & 0o777, 0o600);
    assert.ok(readFileSync(stateFile(), 'utf8').endsWith('}\n'));
  });

  it('comes back at the same place after a restart', async () => {
    const saved = JSON.parse(readFileSync(stateFile(), 'utf8')).expandedBounds;
    const session = await openProgram(env.driver, program);
    await geometryBecomes(display, { x: saved.X, y: saved.Y, width: saved.Width, height: saved.Height });
    await quit(session);
  });

  it('pulls saved bounds that lie off screen back into the work area', async () => {
    writeFileSync(stateFile(), JSON.stringify({ version: 1, expandedBounds: { X: 5000, Y: 4000, Width: 1600, Height: 840 } }));
    const session = await openProgram(env.driver, program);
    await geometryBecomes(display, { x: 320, y: 240, width: 1600, height: 840 });
    await quit(session);
  });
});

const openbox = ['/usr/bin/openbox'].find((file) => existsSync(file));

describe('keep-above under a window manager', { skip: openbox ? false : 'openbox is not installed' }, () => {
  let display;
  let env;
  let manager;
  before(async () => {
    display = await startXvfb({ width: 1920, height: 1080 });
    env = await isolatedDriver(display);
    manager = spawn(openbox, ['--sm-disable'], {
      env: { ...process.env, DISPLAY: display.name, HOME: path.join(env.root, 'home') },
      stdio: 'ignore',
    });
  });
  after(async () => {
    await env?.stop();
    manager?.kill('SIGTERM');
    await display?.stop();
  });

  // Under a window manager the title is in COMPOUND_TEXT, which xprop -name does not match.
  const states = async () => {
    const { stdout } = await onDisplay(display, 'xdotool', 'search', '--onlyvisible', '--name', `^${title}$`);
    return (await onDisplay(display, 'xprop', '-id', stdout.split('\n')[0], '_NET_WM_STATE')).stdout;
  };

  async function stateBecomes(above) {
    for (let i = 0; i < 50; i++) {
      if ((await states()).includes('_NET_WM_STATE_ABOVE') === above) return;
      await sleep(100);
    }
    const last = await states();
    assert.equal(last.includes('_NET_WM_STATE_ABOVE'), above, last);
  }

  it('switches the window manager’s keep-above state', async () => {
    const session = await openProgram(env.driver, program);
    await stateBecomes(false);
    await call(session, 'SetAlwaysOnTop(true)');
    await stateBecomes(true);
    await call(session, 'SetAlwaysOnTop(false)');
    await stateBecomes(false);
    await session.close();
  });
});
