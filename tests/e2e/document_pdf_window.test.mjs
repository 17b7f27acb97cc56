// A quotation window exports its PDF through the real GTK save dialog (answered by
// keystrokes): the file is an A4 PDF, the record is stored as final, and the window says so.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { dismissDialog, isolatedDriver, onDisplay, openProgram, visibleWindow } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');

describe('PDF export from a document window', () => {
  let display;
  let env;
  let session;
  before(async () => {
    display = await startXvfb({ width: 1920, height: 1080 });
    env = await isolatedDriver(display);
    session = await openProgram(env.driver, program, ['--document-tool=quotation']);
  });
  after(async () => {
    await session?.close();
    await env?.stop();
    await display?.stop();
  });

  const xdotool = (...args) => onDisplay(display, 'xdotool', ...args);

  // When the dialog never shows, the window's own status line says why.
  async function dialogWindow() {
    try {
      return await visibleWindow(display, '^导出单据$', { tries: 600, what: 'the save dialog' });
    } catch (error) {
      const page = await session.evaluate('return document.body.innerText;').catch(() => '(page unreadable)');
      const tree = await onDisplay(display, 'xwininfo', '-root', '-tree').then((r) => r.stdout, (e) => String(e));
      throw new Error(`${error.message}; the window shows: ${JSON.stringify(page).slice(0, 800)}; windows: ${tree.split('\n').filter((l) => /"/.test(l)).join('\n')}`);
    }
  }

  // Clicks the button whose text is `text` (inside `within` when given) once it is enabled.
  const click = (text, within = 'document') =>
    session.waitFor(`const root = ${within === 'document' ? 'document' : `document.querySelector(${JSON.stringify(within)})`};
      const button = root && [...root.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(text)});
      if (!button || button.disabled) return false;
      button.click();
      return true;`, { timeout: 60_000 });

  // A new quotation misses its parties and prices: the warning lets the export go on.
  async function startPdfExport() {
    await click('导出 PDF');
    await click('仍然导出', '[role="dialog"]');
  }

  const records = async () => {
    const answer = await session.evaluate('return window.tarnwickHost.ListDocuments();');
    assert.equal(answer.error, undefined);
    return answer.value.map((record) => [record.toolId, record.status]);
  };

  it('keeps the saved draft and says "已取消导出" when the dialog is cancelled', { timeout: 240_000 }, async () => {
    await startPdfExport();
    const dialog = await dialogWindow();
    await dismissDialog(display, dialog, '^导出单据$');
    await session.waitFor('return document.body.textContent.includes("已取消导出");', { timeout: 60_000 });
    assert.deepEqual(await records(), [['quotation', '草稿']]);
  });

  it('saves the PDF where the user typed, finalises the record and says "PDF 已生成"', { timeout: 240_000 }, async () => {
    await startPdfExport();
    const target = path.join(env.root, 'home', 'quotation-export');
    const dialog = await dialogWindow();
    await xdotool('windowfocus', '--sync', dialog);
    await xdotool('key', '--window', dialog, 'ctrl+a');
    await xdotool('type', '--window', dialog, '--delay', '20', target);
    await xdotool('key', '--window', dialog, 'Return');

    await session.waitFor('return document.body.textContent.includes("PDF 已生成");', { timeout: 60_000 });
    const file = `${target}.pdf`;
    assert.equal(readFileSync(file).subarray(0, 5).toString(), '%PDF-');
    assert.match(execFileSync('pdfinfo', [file], { encoding: 'utf8' }), /Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    assert.match(execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }), /QUOTATION[\s\S]*报价单/);

    assert.deepEqual(await records(), [['quotation', '已定稿']]);
  });
});
