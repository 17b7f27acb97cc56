// Product photos in the desktop window: uploaded through the real GTK file chooser (answered
// with xdotool), shown as thumbnails, copied to the X clipboard as a file list, and deleted.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { isolatedDriver, onDisplay, openProgram, visibleWindow } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');
const images = path.resolve('tests', 'host', 'images');
const artifacts = path.resolve('test-artifacts');

function filesUnder(dir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name));
}

describe('product photos in the desktop window', () => {
  let display;
  let env;
  let session;
  let photos;
  before(async () => {
    display = await startXvfb({ width: 1920, height: 1080 });
    env = await isolatedDriver(display);
    photos = path.join(env.root, 'home', 'photos');
    mkdirSync(photos);
    copyFileSync(path.join(images, 'baseline.jpg'), path.join(photos, 'front.jpg'));
    copyFileSync(path.join(images, 'gray.jpg'), path.join(photos, 'side.jpg'));
    session = await openProgram(env.driver, program);
  });
  after(async () => {
    await session?.close();
    await env?.stop();
    await display?.stop();
  });

  const xdotool = (...args) => onDisplay(display, 'xdotool', ...args);
  const click = (selector) =>
    session.execute(`document.querySelector(${JSON.stringify(selector)}).click(); return 1;`);
  const statusText = () => session.execute('return document.querySelector(".editor-status")?.textContent ?? "";');

  const chooserWindow = () => visibleWindow(display, '^选择产品素材$', { tries: 150, what: 'the file chooser' });

  it('uploads two photos through the file chooser and shows their thumbnails', async () => {
    await click('nav button[aria-label="产品管理"]');
    await session.waitFor('return document.querySelectorAll(".catalogue-entry").length === 6');
    await click('button[aria-label="上传实拍图"]');
    const chooser = await chooserWindow();
    await xdotool('windowfocus', '--sync', chooser);
    // Into the folder by its path (the list then has focus), then every file in it.
    await xdotool('key', '--window', chooser, 'ctrl+l');
    await xdotool('type', '--window', chooser, '--delay', '20', `${photos}/`);
    // The chooser checks the typed folder in the background; Return before that is dropped.
    await sleep(1500);
    await xdotool('key', '--window', chooser, 'Return');
    // The folder loads asynchronously; a busy machine needs a while.
    await sleep(1500);
    await xdotool('key', '--window', chooser, 'ctrl+a');
    mkdirSync(artifacts, { recursive: true });
    await onDisplay(display, 'import', '-window', 'root', path.join(artifacts, 'product-file-chooser.png'));
    await xdotool('key', '--window', chooser, 'Return');
    await session.waitFor('return document.querySelectorAll(".material-list li").length === 2', { timeout: 20000 });
    assert.equal(await statusText(), '已导入 2 个素材');
    await session.waitFor('return document.querySelectorAll(".material-list img").length === 2');
    const names = await session.execute('return [...document.querySelectorAll(".asset-text strong")].map((e) => e.textContent).sort();');
    assert.deepEqual(names, ['front.jpg', 'side.jpg']);
  });

  it('copies the photos as a file list to the X clipboard', async () => {
    await click('button[aria-label="复制当前分类全部文件"]');
    await session.waitFor('return document.querySelector(".editor-status")?.textContent === "已复制 2 个素材"');
    const { stdout } = await onDisplay(display, 'xclip', '-selection', 'clipboard', '-o', '-t', 'text/uri-list');
    const uris = stdout.trim().split(/\r?\n/);
    assert.equal(uris.length, 2);
    for (const uri of uris) {
      const file = decodeURIComponent(new URL(uri).pathname);
      assert.ok(file.includes('产品素材库'), file);
      assert.ok(existsSync(file), file);
    }
  });

  it('deletes one photo and its managed file', async () => {
    const managed = path.join(env.root, 'config');
    const before = filesUnder(managed).filter((file) => file.includes('real-photo') && !file.endsWith('.thumbnail.jpg'));
    assert.equal(before.length, 2);
    await click('button[aria-label="删除 front.jpg"]');
    await session.waitFor('return document.querySelectorAll(".material-list li").length === 1');
    assert.equal(await statusText(), '素材已删除');
    const after = filesUnder(managed).filter((file) => file.includes('real-photo'));
    assert.equal(after.filter((file) => !file.endsWith('.thumbnail.jpg')).length, 1);
    assert.equal(after.length, 2); // the other photo and its thumbnail
  });
});
