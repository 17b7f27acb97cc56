// The product picker of a document window in the real desktop window under Xvfb: a photo is
// imported into a product through the GTK file chooser (answered with xdotool), and choosing
// that product in a quotation's line puts the photo's thumbnail into the line. A phone photo
// uploaded into the line's picture is scaled on WebKit's canvas the right way up.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { isolatedDriver, onDisplay, openProgram, visibleWindow } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');
const images = path.resolve('tests', 'host', 'images');
const artifacts = path.resolve('test-artifacts');
// One of the demonstration products every new product database holds.
const productId = 'demo-storage-box';

describe('product picker in a desktop document window', () => {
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
    session = await openProgram(env.driver, program, ['--document-tool=quotation']);
  });
  after(async () => {
    await session?.close();
    await env?.stop();
    await display?.stop();
  });

  const xdotool = (...args) => onDisplay(display, 'xdotool', ...args);
  const host = async (operation, ...args) => {
    const answer = await session.evaluate(
      'return window.tarnwickHost[arguments[0]](...arguments[1]);', operation, args);
    assert.equal(answer.error, undefined, `${operation}: ${answer.error}`);
    return answer.value;
  };

  // The product gets a photo the way the products page imports one: through the chooser.
  async function importPhoto() {
    await session.execute(`window.imported = null;
      window.tarnwickHost.ImportProductAssets(${JSON.stringify(productId)}, 'real-photo')
        .then((assets) => { window.imported = assets; }, (error) => { window.imported = String(error); });
      return 1;`);
    const chooser = await visibleWindow(display, '^选择产品素材$', { tries: 150, what: 'the file chooser' });
    await xdotool('windowfocus', '--sync', chooser);
    await xdotool('key', '--window', chooser, 'ctrl+l');
    await xdotool('type', '--window', chooser, '--delay', '20', path.join(photos, 'front.jpg'));
    // The chooser checks the typed path in the background; Return before that is dropped.
    await sleep(1500);
    await xdotool('key', '--window', chooser, 'Return');
    return session.waitFor('return Array.isArray(window.imported) && window.imported', { timeout: 20000 });
  }

  it('fills the line with the product and its photo thumbnail', { timeout: 240_000 }, async () => {
    const [asset] = await importPhoto();
    assert.equal(asset.kind, 'real-photo');
    const thumbnail = await host('ReadProductAssetThumbnail', asset.id);
    assert.match(thumbnail, /^data:image\/jpeg;base64,/);

    await session.execute(`[...document.querySelectorAll('[role="tab"]')]
      .find((tab) => tab.textContent.trim() === '产品明细').click(); return 1;`);
    await session.waitFor('return !!document.querySelector(\'input[aria-label="搜索产品库 1"]\')');
    // Typed as the page sees typing: the input's value set and an input event.
    await session.execute(`const input = document.querySelector('input[aria-label="搜索产品库 1"]');
      input.focus();
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'bx-1');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      return 1;`);
    await session.waitFor(`const option = [...document.querySelectorAll('[role="option"]')]
      .find((o) => o.textContent.startsWith('BX-100'));
      if (!option) return false;
      option.click();
      return true;`);

    const picture = await session.waitFor(
      'return document.querySelector(\'img[alt="产品图片 1"]\')?.getAttribute("src") ?? ""', { timeout: 20000 });
    assert.equal(picture, thumbnail);
    assert.equal(await session.execute('return document.querySelector(\'input[aria-label="SKU / SKU 1"]\').value;'), 'BX-100');
    assert.equal(await session.execute('return document.querySelector(\'[role="toolbar"] [role="alert"]\');'), null);
    // The preview follows the editor a frame later: in WebKit too it must catch up.
    await session.waitFor(
      'return document.querySelector(\'[aria-label="单据实时预览"]\')?.textContent.includes("BX-100") ?? false',
      { timeout: 10000 });
    // The page as WebKit renders it (the X root is not repainted after the chooser closed).
    // WebKit presents the frame with the preview some time after the DOM has it.
    await new Promise((done) => setTimeout(done, 1500));
    mkdirSync(artifacts, { recursive: true });
    const png = await session.call('GET', '/screenshot');
    writeFileSync(path.join(artifacts, 'lookups-desktop-product-thumbnail.png'), Buffer.from(png, 'base64'));
  });

  // Stored 16 × 32 with EXIF orientation 6; upright 32 × 16, red top left, green top right,
  // blue bottom left, white bottom right. The canvas copy carries no EXIF of its own.
  it('draws an uploaded phone photo upright', { timeout: 120_000 }, async () => {
    const input = await session.element('return document.querySelector(\'input[aria-label="上传产品图片 1"]\');');
    const thumbnail = await session.execute('return document.querySelector(\'img[alt="产品图片 1"]\').src;');
    await session.typeInto(input, path.join(images, 'orientation-6.jpg'));
    // The upload replaces the product's thumbnail; the preview follows a frame later.
    await session.waitFor(`const editor = document.querySelector('img[alt="产品图片 1"]');
      const preview = document.querySelector('[aria-label="单据实时预览"] td img');
      return editor.src !== ${JSON.stringify(thumbnail)} && preview?.src === editor.src;`, { timeout: 20000 });
    const seen = await session.evaluate(`
      const sample = async (img) => {
        await img.decode();
        const canvas = document.createElement('canvas');
        canvas.width = img.naturalWidth;
        canvas.height = img.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(img, 0, 0);
        const at = (fx, fy) => Array.from(context.getImageData(
          Math.floor(canvas.width * fx), Math.floor(canvas.height * fy), 1, 1).data).slice(0, 3);
        return { size: [canvas.width, canvas.height], quarters: [at(0.25, 0.25), at(0.75, 0.25), at(0.25, 0.75), at(0.75, 0.75)] };
      };
      return [await sample(document.querySelector('img[alt="产品图片 1"]')),
              await sample(document.querySelector('[aria-label="单据实时预览"] td img'))];`);
    assert.equal(seen.error, undefined, seen.error);
    const upright = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 255]];
    for (const [where, picture] of [['editor', seen.value[0]], ['preview', seen.value[1]]]) {
      assert.deepEqual(picture.size, [32, 16], where);
      picture.quarters.forEach((rgb, i) => rgb.forEach((channel, c) =>
        assert.ok(Math.abs(channel - upright[i][c]) < 60, `${where} quarter ${i}: ${rgb}`)));
    }
  });
});
