// End-to-end tests of the GTK desktop framework: the probe program (framework_probe.cc)
// runs the real backend on a private Xvfb display and WebKitWebDriver drives its page.
// FRAMEWORK_PROBE names the probe executable.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';

import { isolatedUserFolders } from '../e2e/user_folders.mjs';
import { startDriver, startXvfb } from '../e2e/webdriver.mjs';

const run = promisify(execFile);
const probe = process.env.FRAMEWORK_PROBE;
if (!probe) throw new Error('FRAMEWORK_PROBE must name the framework_probe executable');

let display;
let driver;
let root;
let folders;
let env;
let titleCounter = 0;

function uniqueTitle(prefix) {
  titleCounter += 1;
  return `${prefix}-${process.pid}-${titleCounter}`;
}

async function x11(command, args) {
  const { stdout } = await run(command, args, { env: { ...process.env, DISPLAY: display.name } });
  return stdout;
}

// Geometry and depth of the top-level window with this title, as the X server sees it.
async function windowGeometry(title) {
  const text = await x11('xwininfo', ['-name', title]);
  const field = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(text)[1]);
  return {
    x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'),
    width: field('Width'), height: field('Height'), depth: field('Depth'),
  };
}

async function windowId(title) {
  return (await x11('xdotool', ['search', '--name', `^${title}$`])).trim().split('\n')[0];
}

async function windowProperty(title, property) {
  return x11('xprop', ['-id', await windowId(title), property]);
}

// The colour of one pixel of the window as "#RRGGBB".
async function windowPixel(title, x, y) {
  const text = await x11('import', ['-window', await windowId(title), '-crop', `1x1+${x}+${y}`,
    '-depth', '8', 'txt:-']);
  return /#[0-9A-F]{6}/i.exec(text)[0].toUpperCase();
}

async function waitUntil(check, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check().catch(() => undefined);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

async function openProbe(args = [], { title = uniqueTitle('probe'), on = driver } = {}) {
  const session = await on.newSession({
    binary: probe,
    args: ['--tarnwick-automation', `--title=${title}`, ...args],
  });
  session.title = title;
  await session.waitFor('return document.readyState === "complete" && window.probeModule');
  return session;
}

function hookLines(log) {
  return existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n') : [];
}

// Runs `body` (an async function body) in the page; a rejection becomes {error}.
async function inPage(session, body, ...args) {
  return session.evaluate(body, ...args);
}

before(async () => {
  folders = isolatedUserFolders('framework-e2e-');
  root = folders.root;
  display = await startXvfb();
  env = { ...process.env, DISPLAY: display.name, ...folders.env };
  driver = await startDriver({ env });
});

after(async () => {
  await driver?.stop();
  await display?.stop();
  await folders?.remove();
});

describe('page and bound operations', () => {
  let session;
  before(async () => { session = await openProbe(); });
  after(async () => { await session?.close(); });

  it('serves the interface from app://localhost with its security policy', async () => {
    assert.equal(await session.url(), 'app://localhost/');
    assert.equal(await session.execute('return window.probeModule'), 'module-loaded');
    const policy = (await inPage(session, 'return await tarnwickHost.SecurityPolicy()')).value;
    const served = await inPage(session, `
      const css = await fetch('/assets/probe.css');
      const missing = await fetch('/assets/missing.js');
      return { status: css.status, type: css.headers.get('content-type'),
               policy: css.headers.get('content-security-policy'), missing: missing.status };`);
    assert.deepEqual(served.value,
      { status: 200, type: 'text/css; charset=utf-8', policy, missing: 404 });
    // The policy is enforced, not only sent: an inline script never runs.
    const inline = await inPage(session, `
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.appendChild(script);
      await new Promise((r) => setTimeout(r, 50));
      return window.inlineRan === true;`);
    assert.equal(inline.value, false);
  });

  it('resolves a call with the JSON result', async () => {
    const args = [1, 'two', { three: [3, null] }, '<&> "引号" \u2028', false];
    const answer = await inPage(session, 'return await tarnwickHost.Echo(...arguments[0])', args);
    assert.deepEqual(answer, { value: args });
  });

  it('rejects a failing call with the exact error text', async () => {
    const text = 'open customer database: "客户.db" <locked> & gone';
    assert.deepEqual(await inPage(session, 'return await tarnwickHost.Fail(arguments[0])', text),
      { error: text, isError: true });
    assert.deepEqual(await inPage(session, 'return await tarnwickHost.Throw()'),
      { error: 'handler threw', isError: true });
  });

  it('answers malformed messages with an error instead of dropping them', async () => {
    const answers = await inPage(session, `
      const handler = window.webkit.messageHandlers.tarnwickHost;
      return [await handler.postMessage('not json'),
              await handler.postMessage(JSON.stringify({ id: 1, arguments: [] })),
              await handler.postMessage(
                JSON.stringify({ id: 2, operation: 'Nope', arguments: [] })),
              await handler.postMessage(JSON.stringify({ id: 3, operation: 'Echo', arguments: 7 })),
              await handler.postMessage({ operation: 'Echo' })];`);
    const errors = answers.value.map((text) => JSON.parse(text).error);
    assert.match(errors[0], /^malformed host message: /);
    assert.equal(errors[1], 'malformed host message: operation is not a string');
    assert.equal(errors[2], 'unknown operation Nope');
    assert.equal(errors[3], 'malformed host message: arguments is not an array');
    assert.equal(errors[4], 'malformed host message: not a string');
  });

  it('runs many calls at the same time', async () => {
    const answer = await inPage(session, `
      const calls = Array.from({ length: 50 }, () => tarnwickHost.Slow(150));
      return (await Promise.all(calls)).map((r) => r.highestConcurrency);`);
    const highest = Math.max(...answer.value);
    assert.equal(answer.value.length, 50);
    assert.ok(highest >= 4, `at most ${highest} calls overlapped`);
    // A quick call started after a slow one is answered first.
    const order = await inPage(session, `
      const seen = [];
      await Promise.all([tarnwickHost.Slow(800).then(() => seen.push('slow')),
                         tarnwickHost.Echo('quick').then(() => seen.push('quick'))]);
      return seen;`);
    assert.deepEqual(order.value, ['quick', 'slow']);
  });

  it('refuses to leave the app origin', async () => {
    await session.execute(
      'window.stayMarker = 42; location.href = "http://example.invalid/"; return 1;');
    const opened = await session.execute('return window.open("http://example.invalid/") === null;');
    await sleep(700);
    assert.equal(await session.url(), 'app://localhost/');
    assert.equal(await session.execute('return window.stayMarker'), 42);
    assert.equal(opened, true);
    assert.equal((await session.windowHandles()).length, 1);
  });
});

describe('window', () => {
  it('is frameless with the requested size and opaque background', async () => {
    const session = await openProbe(['--size=1000x700', '--min=600x450', '--background=18,52,86']);
    try {
      const geometry = await windowGeometry(session.title);
      assert.deepEqual([geometry.width, geometry.height, geometry.depth], [1000, 700, 24]);
      // Below the page's content only the web view's own background shows.
      assert.equal(await windowPixel(session.title, 500, 650), '#123456');
      // Motif hints: flags = decorations, decorations = none.
      assert.match(await windowProperty(session.title, '_MOTIF_WM_HINTS'), /= 0x2, 0x0,/);
      assert.match(await windowProperty(session.title, 'WM_NORMAL_HINTS'),
        /minimum size: 600 by 450/);
    } finally {
      await session.close();
    }
  });

  it('is translucent with a 32-bit visual and stays on top when asked', async () => {
    const session = await openProbe(['--translucent', '--always-on-top']);
    try {
      assert.equal((await windowGeometry(session.title)).depth, 32);
      assert.match(await windowProperty(session.title, '_NET_WM_STATE'), /_NET_WM_STATE_ABOVE/);
      const background = await session.execute(
        'return getComputedStyle(document.documentElement).backgroundColor');
      assert.equal(background, 'rgba(0, 0, 0, 0)');
    } finally {
      await session.close();
    }
  });

  it('moves and sizes from worker threads in physical and logical pixels', async () => {
    const session = await openProbe(['--size=900x640', '--min=400x300']);
    const info = async () =>
      (await inPage(session, 'return await tarnwickHost.WindowInfo()')).value;
    const bounds = (...b) =>
      inPage(session, 'return await tarnwickHost.SetWindowBounds(...arguments[0])', b);
    const limits = (...l) =>
      inPage(session, 'return await tarnwickHost.SetSizeLimits(...arguments[0])', l);
    const settled = (want) => waitUntil(async () => {
      const g = await windowGeometry(session.title);
      const same = ['x', 'y', 'width', 'height'].every((key) => g[key] === want[key]);
      return same && g;
    }, `window at ${JSON.stringify(want)}`);
    try {
      assert.deepEqual((await info()).size, { width: 900, height: 640 });
      await bounds(100, 120, 700, 500);
      await settled({ x: 100, y: 120, width: 700, height: 500 });
      assert.deepEqual(await info(),
        { position: { x: 100, y: 120 }, size: { width: 700, height: 500 } });
      await limits(500, 400, 800, 600);
      await bounds(100, 120, 1000, 900);
      await settled({ x: 100, y: 120, width: 800, height: 600 });
      await bounds(100, 120, 300, 200);
      await settled({ x: 100, y: 120, width: 500, height: 400 });
      await limits(500, 400, 0, 0);
      await bounds(50, 60, 1000, 900);
      await settled({ x: 50, y: 60, width: 1000, height: 900 });
    } finally {
      await session.close();
    }
  });

  it('reports positions in physical pixels when the display is scaled', async () => {
    const scaled = await startDriver({ env: { ...env, GDK_SCALE: '2' } });
    const session = await openProbe(['--size=500x300', '--min=100x100'], { on: scaled });
    try {
      await inPage(session, 'return await tarnwickHost.SetWindowBounds(200, 240, 400, 250)');
      const geometry = await waitUntil(async () => {
        const g = await windowGeometry(session.title);
        return g.x === 200 && g.width === 800 && g;
      }, 'scaled window');
      assert.deepEqual(geometry, { x: 200, y: 240, width: 800, height: 500, depth: 24 });
      const reported = (await inPage(session, 'return await tarnwickHost.WindowInfo()')).value;
      assert.deepEqual(reported,
        { position: { x: 200, y: 240 }, size: { width: 400, height: 250 } });
    } finally {
      await session.close();
      await scaled.stop();
    }
  });

  it('moves with the pointer from a drag region only', async () => {
    const session = await openProbe(['--size=800x500']);
    const pointer = async (...args) => { await x11('xdotool', args); await sleep(150); };
    const centre = (id) => session.execute(`
      const r = document.getElementById(arguments[0]).getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`, id);
    const dragFrom = async ([cx, cy]) => {
      const start = await windowGeometry(session.title);
      await pointer('mousemove', String(start.x + cx), String(start.y + cy));
      await pointer('mousedown', '1');
      await pointer('mousemove', String(start.x + cx + 20), String(start.y + cy + 10));
      await pointer('mousemove', String(start.x + cx + 150), String(start.y + cy + 100));
      await pointer('mouseup', '1');
      const end = await windowGeometry(session.title);
      return [end.x - start.x, end.y - start.y];
    };
    try {
      const bar = await session.execute(`
        const r = document.getElementById('bar').getBoundingClientRect();
        return [Math.round(r.right - 40), Math.round(r.top + r.height / 2)];`);
      assert.deepEqual(await dragFrom(bar), [150, 100]);
      assert.deepEqual(await dragFrom(await centre('bar-button')), [0, 0]);
      assert.deepEqual(await dragFrom(await centre('bar-no-drag')), [0, 0]);
      assert.deepEqual(await dragFrom(await centre('content')), [0, 0]);
      assert.deepEqual(await session.execute('return window.probeDragEvents'),
        ['bar', 'bar-button', 'bar-no-drag']);
    } finally {
      await session.close();
    }
  });
});

describe('context menu', () => {
  it('appears only where there is something to edit', async () => {
    const session = await openProbe(['--size=800x500']);
    const visible = async () => (await x11('xdotool', ['search', '--onlyvisible', '--maxdepth', '1',
      '--name', '.*'])).trim().split('\n').length;
    const rightClick = async (id) => {
      const [x, y] = await session.execute(`
        const r = document.getElementById(arguments[0]).getBoundingClientRect();
        return [Math.round(r.left + 10), Math.round(r.top + r.height / 2)];`, id);
      const origin = await windowGeometry(session.title);
      await x11('xdotool', ['mousemove', String(origin.x + x), String(origin.y + y), 'click', '3']);
      await sleep(700);
      const count = await visible();
      await x11('xdotool', ['key', 'Escape']);
      await sleep(200);
      return count;
    };
    try {
      const windows = await visible();
      assert.equal(await rightClick('content'), windows);
      assert.ok(await rightClick('field') > windows, 'no menu over the input field');
    } finally {
      await session.close();
    }
  });
});

describe('hooks', () => {
  it('runs start-up, before-close and shut-down in order, and may prevent closing', async () => {
    const log = path.join(root, 'hooks.log');
    const session = await openProbe(['--size=640x480', '--prevent-close=1', `--hook-log=${log}`]);
    const lines = () => hookLines(log);
    try {
      await session.execute('window.close(); return 1;');
      await waitUntil(async () => lines().length >= 2, 'the first close request');
      assert.equal((await windowGeometry(session.title)).width, 640);
      assert.equal(await session.execute('return window.probeModule'), 'module-loaded');
      await inPage(session, 'return await tarnwickHost.SetWindowBounds(30, 40, 640, 480)');
      await session.execute('window.close(); return 1;').catch(() => {});
      await waitUntil(async () => lines().includes('exit'), 'the probe to exit');
      assert.deepEqual(lines(),
        ['startup 640x480', 'beforeClose prevented', 'beforeClose allowed', 'shutdown 30,40',
          'exit']);
    } finally {
      await session.close();
    }
  });

  it('quits from a bound call without asking before close', async () => {
    const log = path.join(root, 'quit.log');
    const session = await openProbe(['--prevent-close=5', `--hook-log=${log}`]);
    const lines = () => hookLines(log);
    try {
      // The window may be gone before the driver reads the script's result.
      await session.execute('tarnwickHost.Quit(); return 1;').catch(() => {});
      await waitUntil(async () => lines().includes('exit'), 'the probe to exit');
      assert.deepEqual(lines().map((l) => l.split(' ')[0]), ['startup', 'shutdown', 'exit']);
    } finally {
      await session.close();
    }
  });

  it('cancels an open dialog when the window quits', async () => {
    const log = path.join(root, 'dialog-quit.log');
    const own = await openProbe([`--hook-log=${log}`]);
    const lines = () => hookLines(log);
    try {
      await own.execute('tarnwickHost.SaveDialog("快要关闭", "x.pdf"); return 1;');
      await waitUntil(async () =>
        (await x11('xdotool', ['search', '--onlyvisible', '--name', '^快要关闭$'])).trim(),
      'the dialog');
      await own.execute('tarnwickHost.Quit(); return 1;').catch(() => {});
      await waitUntil(async () => lines().includes('exit'), 'the probe to exit');
      assert.deepEqual(lines().map((l) => l.split(' ')[0]), ['startup', 'shutdown', 'exit']);
    } finally {
      await own.close();
    }
  });
});

describe('profile folder', () => {
  const readWrite = `const before = localStorage.getItem('probe-key');
    localStorage.setItem('probe-key', arguments[0]);
    return before;`;

  it('keeps local storage per profile folder across restarts', async () => {
    const folderA = path.join(root, 'profile-a');
    const folderB = path.join(root, 'profile-b');
    const visit = async (folder, value) => {
      const session = await openProbe([`--profile=${folder}`]);
      try {
        return await session.execute(readWrite, value);
      } finally {
        await session.close();
      }
    };
    assert.equal(await visit(folderA, 'first'), null);
    assert.equal(await visit(folderA, 'second'), 'first');
    assert.equal(await visit(folderB, 'other'), null);
    assert.equal(await visit(folderA, 'third'), 'second');
    assert.ok(existsSync(path.join(folderA, 'localstorage')));
  });

  it('uses the framework folder under the user data folder by default', async () => {
    const session = await openProbe();
    try {
      await session.execute(readWrite, 'default');
    } finally {
      await session.close();
    }
    const folder = path.join(root, 'data', 'TarnwickBox', 'webview');
    await waitUntil(async () => existsSync(path.join(folder, 'localstorage')),
      'the default profile folder');
  });
});

describe('file dialogs', () => {
  let session;
  before(async () => { session = await openProbe(); });
  after(async () => { await session?.close(); });

  // Starts a dialog call without waiting; the answer lands in window.dialogAnswer.
  const startDialog = (operation, ...args) => session.execute(`window.dialogAnswer = undefined;
    tarnwickHost[arguments[0]](...arguments[1]).then((v) => { window.dialogAnswer = { value: v }; },
      (e) => { window.dialogAnswer = { error: e.message }; });
    return 1;`, operation, args);
  const answer = () => session.waitFor('return window.dialogAnswer');
  const dialogWindow = (title) => waitUntil(async () => {
    const found = await x11('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]);
    return found.trim().split('\n')[0];
  }, `dialog ${title}`);
  // Keys typed before the chooser finished setting up its widgets are lost; give it a moment.
  const keys = async (id, ...args) => {
    await sleep(500);
    await x11('xdotool', ['windowfocus', id]);
    await sleep(200);
    await x11('xdotool', args);
  };

  it('saves to the chosen path while other calls keep running', async () => {
    const target = path.join(root, 'exports', 'offer.pdf');
    mkdirSync(path.dirname(target), { recursive: true });
    await startDialog('SaveDialog', '导出单据', 'Q-001.pdf');
    const id = await dialogWindow('导出单据');
    assert.deepEqual(await inPage(session, 'return await tarnwickHost.Echo("still answering")'),
      { value: ['still answering'] });
    await keys(id, 'key', '--delay', '50', 'ctrl+a');
    await x11('xdotool', ['type', '--delay', '20', target]);
    await sleep(500);
    await x11('xdotool', ['key', 'Return']);
    assert.deepEqual(await answer(), { value: target });
  });

  it('suggests the default file name', async () => {
    await startDialog('SaveDialog', '导出单据', 'Q-002.pdf');
    const id = await dialogWindow('导出单据');
    await keys(id, 'key', 'Return');
    const chosen = await answer();
    assert.equal(path.basename(chosen.value), 'Q-002.pdf');
  });

  it('answers an empty path when cancelled', async () => {
    await startDialog('SaveDialog', '导出单据', 'Q-003.pdf');
    const id = await dialogWindow('导出单据');
    await keys(id, 'key', 'Escape');
    assert.deepEqual(await answer(), { value: '' });
  });

  it('opens the chosen files', async () => {
    const file = path.join(root, 'notes.txt');
    writeFileSync(file, 'notes');
    await startDialog('OpenDialog', '选择文件');
    const id = await dialogWindow('选择文件');
    await keys(id, 'key', 'ctrl+l');
    await x11('xdotool', ['type', '--delay', '20', file]);
    await sleep(500);  // the location entry completes asynchronously
    await x11('xdotool', ['key', 'Return']);
    assert.deepEqual(await answer(), { value: [file] });
  });
});

// Reads the clipboard as another program does, through the X selection (python3-gi, GTK 3).
async function readClipboard(targets) {
  const script = [
    'import json, sys, gi',
    "gi.require_version('Gtk', '3.0')",
    'from gi.repository import Gtk, Gdk',
    'board = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)',
    'found = []',
    'for target in sys.argv[1:]:',
    '    data = board.wait_for_contents(Gdk.Atom.intern(target, False))',
    '    ok = data is not None and data.get_length() >= 0',
    '    found.append(data.get_data().decode() if ok else None)',
    'print(json.dumps(found))',
  ].join('\n');
  return JSON.parse(await x11('/usr/bin/python3', ['-c', script, ...targets]));
}

describe('clipboard', () => {
  let session;
  before(async () => { session = await openProbe(); });
  after(async () => { await session?.close(); });

  it('offers a file list in the forms file managers paste', async () => {
    const paths = ['/tmp/a b.jpg', '/tmp/产品/c#1.pdf'];
    assert.deepEqual(await inPage(session,
      'return await tarnwickHost.SetClipboardFiles(...arguments[0])', paths), { value: null });
    assert.deepEqual(await readClipboard(['text/uri-list', 'x-special/gnome-copied-files', 'UTF8_STRING']), [
      'file:///tmp/a%20b.jpg\r\nfile:///tmp/%E4%BA%A7%E5%93%81/c%231.pdf\r\n',
      'copy\nfile:///tmp/a%20b.jpg\nfile:///tmp/%E4%BA%A7%E5%93%81/c%231.pdf',
      null,
    ]);
  });
});
