// The document tools page in the real desktop window under Xvfb: a tool card starts the tool's
// window as a process of its own, and a draft saved in a document window of the same tenant
// appears in the main window's history.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { isolatedDriver, onDisplay, openProgram } from './desktop.mjs';
import { startDriver, startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');
const quotationTitle = '塔文盒子 · 报价单 Quotation';

// The user folders of a driver made by isolatedDriver, for a second program on the same data.
function foldersOf(root) {
  const at = (dir) => path.join(root, dir);
  return {
    HOME: at('home'), XDG_CONFIG_HOME: at('config'), XDG_CACHE_HOME: at('cache'),
    XDG_DATA_HOME: at('data'), TMPDIR: at('tmp'), XDG_RUNTIME_DIR: at('runtime'),
    TARNWICK_FX_BASE_URL: 'http://127.0.0.1:9',
  };
}

// The process id of the X window with this title, once it exists.
async function windowPid(display, title) {
  for (let i = 0; i < 150; i++) {
    try {
      const { stdout } = await onDisplay(display, 'xdotool', 'search', '--name', `^${title}$`);
      const id = stdout.trim().split('\n')[0];
      const { stdout: pid } = await onDisplay(display, 'xdotool', 'getwindowpid', id);
      return Number(pid.trim());
    } catch {
      await sleep(200);
    }
  }
  throw new Error(`no window titled ${title}`);
}

async function stopProcess(pid) {
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    return;
  }
  for (let i = 0; i < 50; i++) {
    try {
      process.kill(pid, 0);
    } catch {
      return;
    }
    await sleep(100);
  }
  process.kill(pid, 'SIGKILL');
}

const click = (session, selector) =>
  session.execute(`document.querySelector(${JSON.stringify(selector)}).click(); return 1;`);

describe('document tools page in the desktop window', () => {
  let display;
  let env;
  let main;
  before(async () => {
    display = await startXvfb();
    env = await isolatedDriver(display);
    main = await openProgram(env.driver, program);
    await click(main, 'nav button[aria-label="订单单据"]');
    await main.waitFor('return !!document.querySelector("section[aria-label=单据生成记录]")');
  });
  after(async () => {
    await main?.close();
    await env?.stop();
    await display?.stop();
  });

  it('opens a quotation window as a new process of the program', async () => {
    await click(main, 'button[aria-label="打开报价单 Quotation"]');
    const pid = await windowPid(display, quotationTitle);
    try {
      assert.notEqual(pid, process.pid);
      const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);
      assert.equal(path.basename(args[0]), 'tarnwick-box');
      assert.deepEqual(args.slice(1), ['--document-tool=quotation']);
      await main.waitFor('return document.body.textContent.includes("报价单 Quotation 已在独立窗口打开")');
    } finally {
      await stopProcess(pid);
    }
  });

  it('lists a draft saved in a quotation window of the same tenant', async () => {
    const driver = await startDriver({
      env: { ...process.env, DISPLAY: display.name, NO_AT_BRIDGE: '1', ...foldersOf(env.root) },
    });
    try {
      const editor = await openProgram(driver, program, ['--document-tool=quotation']);
      await editor.waitFor('return !!document.querySelector("input")');
      // React reads typed text from the input event, after the native value setter.
      await editor.execute(`
        const field = [...document.querySelectorAll('label')]
          .find((l) => l.textContent.startsWith('单据编号')).querySelector('input');
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, 'QT-DESKTOP-1');
        field.dispatchEvent(new Event('input', { bubbles: true }));
        return 1;`);
      await editor.execute(`
        [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '保存草稿').click();
        return 1;`);
      await editor.waitFor('return document.body.textContent.includes("草稿已保存")');
      await editor.close();
    } finally {
      await driver.stop();
    }
    // The main window's history picks it up within one timed refresh.
    await main.waitFor(`
      const row = document.querySelector('button[aria-label="打开 QT-DESKTOP-1"]');
      return !!row && row.textContent.includes('草稿') && row.textContent.includes('V1');`,
    { timeout: 8000 });
  });
});
