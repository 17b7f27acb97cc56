// Hostile ids and names against the real serve mode: every operation that takes an id is
// called with each text of the table below, over loopback HTTP, against real databases and
// real files. Each call must be refused or find nothing, and the user's folders must stay
// byte-identical: one call must never destroy data.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, lstatSync, readlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { firstLine } from './serve_process.mjs';
import { isolatedUserFolders } from './user_folders.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');

let folders;
let server;
let base;
let token;
let dataDir;
const seeded = {};

// One call; `body` is the argument array, or raw bytes sent as they are.
async function call(name, body) {
  const response = await fetch(`${base}/api/${name}`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: Buffer.isBuffer(body) ? body : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, json: JSON.parse(text) };
}

async function ok(name, args) {
  const { status, json } = await call(name, args);
  assert.equal(status, 200, `${name}: ${JSON.stringify(json)}`);
  return json;
}

// Every entry below `folder` (files by content hash, links by target, folders by name).
function snapshot(folder) {
  const out = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      const full = path.join(dir, name);
      const key = path.relative(folders.root, full);
      const info = lstatSync(full);
      if (info.isSymbolicLink()) out[key] = `link ${readlinkSync(full)}`;
      else if (info.isDirectory()) {
        out[key] = 'folder';
        walk(full);
      } else out[key] = createHash('sha256').update(readFileSync(full)).digest('hex');
    }
  };
  walk(folder);
  return out;
}

function userData() {
  return { ...snapshot(folders.env.XDG_CONFIG_HOME), ...snapshot(folders.env.XDG_DATA_HOME) };
}

function findFile(folder, name) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.name === name) return full;
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    }
  }
  return null;
}

function writeUserFile(file, text) {
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, text);
}

// Texts that must never reach the file system as a path, nor name a new record.
function hostileIds() {
  const long = 'x'.repeat(10000);
  return [
    ['dot-dot NUL', '..\u0000'],
    ['dot NUL', '.\u0000'],
    ['NUL', '\u0000'],
    ['NUL first', '\u0000..'],
    ['existing product then NUL', 'p-keep\u0000'],
    ['demo product then NUL', 'demo-storage-box\u0000'],
    ['NUL then dot-dot path', 'p-keep\u0000/../..'],
    ['start of heading', 'a\u0001b'],
    ['tab', '\t'],
    ['line feed after an id', 'p-keep\n'],
    ['carriage return', 'a\rb'],
    ['escape sequence', '\u001b[2J'],
    ['unit separator', '\u001f'],
    ['DEL', 'p-keep\u007f'],
    ['C1 next line', '\u0085'],
    ['C1 last', 'a\u009fb'],
    ['dot', '.'],
    ['dot-dot', '..'],
    ['slash', '/'],
    ['backslash', '\\'],
    ['parent of parent', '../..'],
    ['parent of parent, backslashes', '..\\..'],
    ['into a product and up', 'p-keep/..'],
    ['up from a product, backslash', 'p-keep\\..\\..'],
    ['dot slash', './p-keep'],
    ['absolute /etc', '/etc/passwd'],
    ['absolute data folder', dataDir],
    ['absolute managed root', path.join(dataDir, '产品素材库')],
    ['drive path', 'C:\\Windows\\System32'],
    ['UNC path', '\\\\server\\share'],
    ['10,000 characters', long],
    ['10,000 characters of dot-dots', '../'.repeat(3334)],
  ];
}

// Valid ids that only look like stored ones: each must be a plain unknown id.
function lookAlikeIds() {
  return [
    ['decomposed form of a stored id', 'cafe\u0301'],
    ['full-width dots', '\uff0e\uff0e'],
    ['division slash', '..\u2215..'],
  ];
}

// Raw argument arrays with text that is not valid UTF-8 or not valid JSON text.
function rawBodies(argumentCount) {
  const texts = [
    ['bytes C3 28', Buffer.from([0xc3, 0x28])],
    ['byte FF', Buffer.from([0xff])],
    ['overlong dot-dot', Buffer.from([0xc0, 0xae, 0xc0, 0xae])],
    ['overlong slash', Buffer.from([0x2e, 0x2e, 0xc0, 0xaf])],
    ['encoded surrogate', Buffer.from([0xed, 0xa0, 0x80])],
    ['lone surrogate escape', Buffer.from('\\ud800')],
    ['raw NUL byte', Buffer.from([0x2e, 0x2e, 0x00])],
  ];
  return texts.map(([label, bytes]) => {
    const parts = [Buffer.from('["')];
    for (let i = 0; i < argumentCount; i++) {
      if (i > 0) parts.push(Buffer.from('","'));
      parts.push(bytes);
    }
    parts.push(Buffer.from('"]'));
    return [label, Buffer.concat(parts)];
  });
}

// Each operation that takes an id or a name, with the arguments to send for one id.
function operations() {
  const customer = (id) => ({ id, company: 'Hostile Trading' });
  return [
    ['DeleteProduct', (id) => [id]],
    ['SaveProduct', (id) => [{ id, name: '敌意产品' }]],
    ['DeleteProductAsset', (id) => [id, seeded.assetId]],
    ['DeleteProductAsset', (id) => ['p-keep', id]],
    ['DeleteProductAsset', (id) => [id, id]],
    ['ReadProductAsset', (id) => [id]],
    ['ReadProductAssetThumbnail', (id) => [id]],
    ['GetDocument', (id) => [id, 0]],
    ['GetDocument', (id) => [id, 1]],
    ['ListDocumentVersions', (id) => [id]],
    ['SaveDocument', (id) => [{ id, toolId: 'quotation', payload: '{}' }]],
    ['SaveDocument', (id) => [{ toolId: 'quotation', payload: '{}', sourceDocumentId: id, relationType: 'duplicate' }]],
    ['SaveDocument', (id) => [{ toolId: 'quotation', payload: '{}', customerId: id }]],
    ['DeleteDocumentDraft', (id) => [id]],
    ['ListOrdersByCustomer', (id) => [id]],
    ['SaveOrder', (id) => [{ id, orderNumber: 'PO-HOSTILE', payload: '{}' }]],
    ['BindOrderCustomer', (id) => [id, seeded.customerId]],
    ['BindOrderCustomer', (id) => [seeded.orderId, id]],
    ['UnbindOrderCustomer', (id) => [id]],
    ['SaveCustomerContact', (id) => [customer(id)]],
    ['SaveCustomerAIRecord', (id) => [customer(id)]],
    ['SaveCustomerWorkflowRecord', (id) => [customer(id)]],
    ['SaveCustomerQuoteRecord', (id) => [customer(id)]],
    ['DeleteCustomer', (id) => [id]],
    ['RecognizeDocument', (id) => [id, 'text']],
    ['RecognizeCustomer', (id) => [id, 'text']],
  ];
}

function describeCall(name, label, status, json) {
  return `${name} with ${label}: ${status} ${JSON.stringify(json).slice(0, 200)}`;
}

// Sends each (label, body) to `name`, a few at a time, then checks that the user's files are
// as they were and that `accepted` holds for every answer.
async function sweep(before, name, cases, accepted) {
  const answers = [];
  const pending = [...cases];
  const worker = async () => {
    for (let next = pending.shift(); next; next = pending.shift()) {
      const [label, body] = next;
      answers.push({ label, ...(await call(name, body)) });
    }
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
  const report = answers.map(({ label, status, json }) => describeCall(name, label, status, json));
  assert.deepEqual(userData(), before, `the user's files changed after:\n${report.join('\n')}`);
  answers.forEach((answer, i) => assert.ok(accepted(answer), report[i]));
}

before(async () => {
  folders = isolatedUserFolders('tarnwick-hostile-ids-');
  server = spawn(path.join(buildDir, 'tarnwick-box'), ['--serve'], {
    env: { ...process.env, ...folders.env },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await firstLine(server);
  const match = /^Tarnwick Box is serving at (http:\/\/127\.0\.0\.1:\d+)\/#token=([A-Za-z0-9_-]+)$/.exec(line);
  [, base, token] = match;

  for (const name of ['ListCustomers', 'ListProducts', 'ListDocuments', 'ListOrders']) await ok(name, []);
  await ok('SaveProduct', [{ id: 'p-keep', name: '保留的产品' }]);
  await ok('SaveProduct', [{ id: 'caf\u00e9', name: '咖啡杯' }]);
  seeded.customerId = (await ok('SaveCustomerContact', [{ company: 'Keep Trading Co' }])).id;
  seeded.documentId = (await ok('SaveDocument', [{ toolId: 'quotation', payload: '{"n":1}' }])).id;
  seeded.orderId = (await ok('SaveOrder', [{ orderNumber: 'PO-1', payload: '{}' }])).id;
  await ok('BindOrderCustomer', [seeded.orderId, seeded.customerId]);

  // Real files in the managed folder, one of them indexed as an asset of "p-keep".
  const database = findFile(folders.env.XDG_CONFIG_HOME, 'products.db');
  dataDir = path.dirname(database);
  const root = path.join(dataDir, '产品素材库');
  const photo = path.join(root, 'p-keep', 'real-photo', 'photo.png');
  writeUserFile(photo, 'photo bytes');
  writeUserFile(path.join(root, 'p-keep', 'notes.txt'), 'the user’s notes');
  writeUserFile(path.join(root, 'demo-storage-box', 'real-photo', 'box.jpg'), 'box bytes');
  writeUserFile(path.join(root, 'caf\u00e9', 'file', 'spec.pdf'), 'spec bytes');
  writeUserFile(path.join(dataDir, 'user-note.txt'), 'beside the databases');
  writeUserFile(path.join(folders.env.XDG_DATA_HOME, 'other-program', 'keep.txt'), 'another program');
  seeded.assetId = 'asset-keep';
  execFileSync('sqlite3', [database,
    "INSERT INTO product_assets (id, product_id, kind, name, mime_type, size, managed_path, created_at) " +
    `VALUES ('asset-keep', 'p-keep', 'real-photo', 'photo.png', 'image/png', 11, '${photo}', '2026-01-01T00:00:00Z')`]);
  const listed = await ok('ListProducts', []);
  assert.equal(listed.find((p) => p.id === 'p-keep').assets[0].id, 'asset-keep');
});

after(async () => {
  if (server && server.exitCode === null) {
    const exited = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    await exited;
  }
  await folders?.remove();
});

describe('hostile ids in serve mode', () => {
  it('refuses every hostile id and changes nothing', async () => {
    const before = userData();
    for (const [name, args] of operations()) {
      const cases = hostileIds().map(([label, id]) => [label, args(id)]);
      await sweep(before, name, cases, ({ status, json }) => status === 422 && json.error);
    }
  });

  it('treats look-alike ids as unknown and changes nothing', async () => {
    const before = userData();
    for (const [name, args] of operations()) {
      if (name.startsWith('Save')) continue;  // a valid new id names a new record
      const cases = lookAlikeIds().map(([label, id]) => [label, args(id)]);
      await sweep(before, name, cases, ({ status }) => status === 200 || status === 422);
    }
    assert.equal((await ok('GetDocument', [seeded.documentId, 0])).id, seeded.documentId);
  });

  it('refuses text that is not valid UTF-8 before any operation runs', async () => {
    const before = userData();
    const single = ['DeleteProduct', 'ReadProductAsset', 'ListDocumentVersions', 'DeleteDocumentDraft',
      'UnbindOrderCustomer', 'DeleteCustomer', 'ListOrdersByCustomer'];
    for (const name of [...single, 'DeleteProductAsset', 'BindOrderCustomer']) {
      const cases = rawBodies(single.includes(name) ? 1 : 2);
      await sweep(before, name, cases, ({ status }) => status === 400 || status === 422);
    }
  });

  it('names the refusal', async () => {
    const { status, json } = await call('DeleteProduct', ['..\u0000']);
    assert.equal(status, 422);
    assert.equal(json.error, 'invalid product id: contains a control character');
    const long = await call('SaveCustomerContact', [{ id: 'x'.repeat(10000), company: 'A' }]);
    assert.deepEqual(long, { status: 422, json: { error: 'invalid customer id: is longer than 255 bytes' } });
  });

  it('still deletes a real product with its files', async () => {
    await ok('DeleteProduct', ['p-keep']);
    const after = userData();
    assert.ok(!Object.keys(after).some((key) => key.includes(`产品素材库${path.sep}p-keep`)));
    assert.ok(Object.keys(after).some((key) => key.endsWith(path.join('产品素材库', 'demo-storage-box', 'real-photo', 'box.jpg'))));
    assert.ok(Object.keys(after).some((key) => key.endsWith('user-note.txt')));
  });
});
