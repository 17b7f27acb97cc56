// The real program under Xvfb, driven by WebKitWebDriver: the main window, a document
// window, and a re-branded build. TARNWICK_BUILD_DIR names the build folder.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';

import { isolatedDriver, onDisplay, openProgram, visibleWindow, windowGeometry } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');
const acmeProgram = path.join(buildDir, 'tarnwick-box-acme');

let display;

before(async () => { display = await startXvfb(); });
after(async () => { await display?.stop(); });

async function windowSize(title) {
  const { width, height, depth } = await windowGeometry(display, title);
  return { width, height, depth };
}

// The window's class as the desktop reads it to find the menu entry (StartupWMClass).
async function windowClass(title) {
  const id = await visibleWindow(display, `^${title}$`);
  const { stdout } = await onDisplay(display, 'xprop', '-id', id, 'WM_CLASS');
  return stdout.trim();
}

describe('main window', () => {
  let env;
  let session;
  before(async () => {
    env = await isolatedDriver(display);
    session = await openProgram(env.driver, program);
  });
  after(async () => {
    await session?.close();
    await env?.stop();
  });

  it('shows the brand name that the interface loaded through a bound call', async () => {
    assert.equal(await session.execute('return document.getElementById("brand-name").textContent'), '塔文盒子');
    const answer = await session.evaluate('return await window.tarnwickHost.GetBrandConfig()');
    assert.equal(answer.value.nameZh, '塔文盒子');
    assert.deepEqual((await session.evaluate('return await tarnwickHost.GetLaunchContext()')).value, { mode: 'main' });
    assert.equal((await session.evaluate('return await tarnwickHost.GetAppVersion()')).value, '0.3.7');
  });

  it('is the translucent 1600 × 840 main window titled with the brand name', async () => {
    // The X window found by its title; the page's own <title> stays the interface's.
    const geometry = await windowSize('塔文盒子');
    assert.deepEqual(geometry, { width: 1600, height: 840, depth: 32 });
  });

  it('carries the class its desktop entry names, so the dock groups it under the entry', async () => {
    assert.equal(await windowClass('塔文盒子'), 'WM_CLASS(STRING) = "tarnwick-box", "tarnwick-box"');
  });

  it('opens the customer book and saves a customer made by hand', async () => {
    // React reads typed text from the input event, after the native value setter.
    await session.execute(`
      const type = (label, value) => {
        const field = [...document.querySelectorAll('[role=dialog] label')]
          .find((l) => l.querySelector('span')?.textContent === label).querySelector('input');
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value);
        field.dispatchEvent(new Event('input', { bubbles: true }));
      };
      window.__typeInto = type;
      document.querySelector('nav button[aria-label="客户记录"]').click();
      return 1;`);
    await session.waitFor('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "手动新建")');
    await session.execute(`
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '手动新建').click();
      return 1;`);
    await session.waitFor('return document.querySelector("[role=dialog]")');
    await session.execute(`
      window.__typeInto('公司名称', 'Desktop Window Trading');
      window.__typeInto('国家/地区', '新加坡');
      return 1;`);
    await session.execute(`
      [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.includes('保存联系方式')).click();
      return 1;`);
    await session.waitFor('return document.querySelector("h1")?.textContent === "Desktop Window Trading"');
    const stored = await session.evaluate(`
      const customers = await window.tarnwickHost.ListCustomers();
      return customers.filter((c) => c.company === 'Desktop Window Trading').map((c) => c.country);`);
    assert.deepEqual(stored.value, ['新加坡']);
  });

  it('keeps the default tenant’s data and profile in the fixed folders', async () => {
    await session.execute('localStorage.setItem("tarnwick-box:font-scale", "115"); return 1;');
    assert.ok(existsSync(path.join(env.root, 'data', 'TarnwickBox', 'webview')));
    assert.ok(!existsSync(path.join(env.root, 'config', 'TarnwickBox', 'tenants')));
  });
});

describe('document window', () => {
  it('opens the margin guard with its title and the document profile', async () => {
    const env = await isolatedDriver(display);
    try {
      const session = await openProgram(env.driver, program, ['--document-tool=margin-guard']);
      const title = '塔文盒子 · 防亏报价助手 Margin Guard';
      assert.deepEqual(await windowSize(title), { width: 980, height: 700, depth: 24 });
      assert.deepEqual((await session.evaluate('return await tarnwickHost.GetLaunchContext()')).value,
        { mode: 'document', toolId: 'margin-guard' });
      await session.close();
    } finally {
      await env.stop();
    }
  });

  it('saves a quotation drafted in its own window, with the title bar as drag region', async () => {
    const env = await isolatedDriver(display);
    try {
      const session = await openProgram(env.driver, program, ['--document-tool=quotation']);
      const dragStyle = (selector) =>
        session.execute(`return getComputedStyle(document.querySelector(${JSON.stringify(selector)})).getPropertyValue("--tarnwick-drag").trim()`);
      assert.equal(await dragStyle('.doc-titlebar'), 'drag');
      assert.equal(await dragStyle('.doc-titlebar button'), 'no-drag');
      // Typed as the page sees typing: the native value setter, then an input event.
      await session.execute(`
        const field = [...document.querySelectorAll('label')].find((l) => l.textContent.startsWith('单据编号'))
          .querySelector('input');
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, 'QT-DESKTOP-7');
        field.dispatchEvent(new Event('input', { bubbles: true }));
        [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '保存草稿').click();
        return 1;`);
      await session.waitFor('return document.querySelector(\'[aria-label="单据操作"] [role=status]\').textContent === "草稿已保存 · V1"');
      const listed = (await session.evaluate('return await tarnwickHost.ListDocuments()')).value;
      assert.deepEqual(listed.map((r) => [r.toolId, r.documentNumber, r.version, r.status]),
        [['quotation', 'QT-DESKTOP-7', 1, '草稿']]);
      await session.close();
    } finally {
      await env.stop();
    }
  });
});

describe('re-branded build', () => {
  it('shows the tenant’s name and keeps its data under tenants/<code>', async () => {
    const env = await isolatedDriver(display);
    try {
      const session = await openProgram(env.driver, acmeProgram);
      assert.equal(await session.execute('return document.getElementById("brand-name").textContent'), '阿克米盒子');
      assert.equal((await windowSize('阿克米盒子')).width, 1600);
      assert.equal(await windowClass('阿克米盒子'), 'WM_CLASS(STRING) = "tarnwick-box-acme", "tarnwick-box-acme"');
      await session.execute('localStorage.setItem("tarnwick-box:theme:acme", "ocean-teal"); return 1;');
      await session.close();

      const tenant = path.join(env.root, 'config', 'TarnwickBox', 'tenants', 'acme');
      const profile = path.join(tenant, 'webview');
      assert.ok(statSync(profile).isDirectory());
      assert.equal(statSync(profile).mode & 0o777, 0o700);
      assert.ok(readdirSync(profile).length > 0, 'the web view keeps its storage in the tenant profile');
      assert.ok(!existsSync(path.join(env.root, 'data', 'TarnwickBox', 'webview')),
        'a tenant never uses the default profile');
    } finally {
      await env.stop();
    }
  });
});
