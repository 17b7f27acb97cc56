// SaveExportFile through the real GTK save dialog on an X server, answered by keystrokes.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { dismissDialog, isolatedDriver, onDisplay, openProgram, visibleWindow } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');

describe('export save dialog', () => {
  let display;
  let env;
  let session;
  before(async () => {
    display = await startXvfb({ width: 1920, height: 1080 });
    env = await isolatedDriver(display);
    session = await openProgram(env.driver, program);
  });
  after(async () => {
    await session?.close();
    await env?.stop();
    await display?.stop();
  });

  const xdotool = (...args) => onDisplay(display, 'xdotool', ...args);

  const dialogWindow = () => visibleWindow(display, '^导出单据$', { tries: 100, what: 'the save dialog' });

  // Starts the export in the page and leaves its answer in window.exportAnswer.
  async function startExport(name, mime, base64) {
    await session.execute(`window.exportAnswer = undefined;
      window.tarnwickHost.SaveExportFile(${JSON.stringify(name)}, ${JSON.stringify(mime)}, ${JSON.stringify(base64)})
        .then((path) => { window.exportAnswer = { path }; }, (e) => { window.exportAnswer = { error: e.message }; });
      return 1;`);
  }

  async function answer() {
    await session.waitFor('return window.exportAnswer !== undefined;', { timeout: 15000 });
    return session.execute('return window.exportAnswer;');
  }

  it('saves where the user typed, adding the extension, as a private file', async () => {
    const target = path.join(env.root, 'home', 'offer');
    await startExport('  ..\\报价单/Q-001  ', 'application/pdf', Buffer.from('%PDF-1.7 test').toString('base64'));
    const dialog = await dialogWindow();
    await xdotool('windowfocus', '--sync', dialog);
    await xdotool('key', '--window', dialog, 'ctrl+a');
    await xdotool('type', '--window', dialog, '--delay', '20', target);
    await xdotool('key', '--window', dialog, 'Return');
    assert.deepEqual(await answer(), { path: `${target}.pdf` });
    assert.equal(readFileSync(`${target}.pdf`, 'utf8'), '%PDF-1.7 test');
    assert.equal(statSync(`${target}.pdf`).mode & 0o777, 0o600);
  });

  it('writes nothing when the dialog is cancelled', async () => {
    const before = readdirSync(path.join(env.root, 'home'));
    await startExport('Invoice.PDF', 'application/pdf', 'JVBERg==');
    const dialog = await dialogWindow();
    await dismissDialog(display, dialog, '^导出单据$');
    assert.deepEqual(await answer(), { path: '' });
    assert.deepEqual(readdirSync(path.join(env.root, 'home')), before);
    assert.ok(!existsSync(path.join(env.root, 'home', 'Invoice.PDF')));
  });

  it('refuses other file types before any dialog opens', async () => {
    await startExport('x', 'text/csv', 'eA==');
    assert.deepEqual(await answer(), { error: 'unsupported export MIME type "text/csv"' });
  });
});
