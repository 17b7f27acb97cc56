// Headless Chromium driven over its DevTools pipe with only the Page, Runtime, Emulation and
// Input domains. Playwright tracks every request of its pages (the Network domain): each chunk
// of an answer is kept for the driver and reported to it, which for a list of megabytes adds
// a few hundred milliseconds to reading it in the page. Nothing watches a user's page, so the
// page timings are taken here.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// One page of a fresh browser. `evaluate(fn, arg)` runs `fn(arg)` in the page and awaits its
// promise; the value must survive JSON.
export async function launchBare({ width = 1600, height = 840, locale = 'zh-CN' } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'tarnwick-bare-'));
  const child = spawn('/usr/bin/chromium', [
    '--headless', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    `--lang=${locale}`, '--no-first-run', '--no-default-browser-check', '--hide-scrollbars', '--mute-audio',
    '--disable-background-networking', '--disable-component-update', '--disable-extensions', '--disable-sync',
    // As Playwright launches it: a page the driver opened is never treated as one in the
    // background, whose renderer would run at a lower priority and with throttled timers.
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows', '--disable-ipc-flooding-protection', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const connection = pipeConnection(child.stdio[3], child.stdio[4]);
  const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params) => connection.send(method, params, sessionId);
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await send('Emulation.setLocaleOverride', { locale });

  const evaluate = async (fn, arg) => {
    const { result, exceptionDetails } = await send('Runtime.evaluate', {
      expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true, returnByValue: true,
    });
    if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  };
  return {
    evaluate,
    // Any other command of the protocol, for this page.
    send,
    async goto(url) {
      const loaded = connection.next('Page.loadEventFired', sessionId);
      await send('Page.navigate', { url });
      await loaded;
    },
    // Until `selector` matches, checked every frame.
    waitFor: (selector) => evaluate((wanted) => new Promise((resolve) => {
      const check = () => (document.querySelector(wanted) ? resolve() : requestAnimationFrame(check));
      check();
    }), selector),
    // One key as a keyboard sends it: `text` for a character, or a named key like Backspace.
    async press(key) {
      const named = { Backspace: 8 }[key];
      const down = named
        ? { type: 'rawKeyDown', key, code: key, windowsVirtualKeyCode: named }
        : { type: 'keyDown', key, text: key };
      await send('Input.dispatchKeyEvent', down);
      await send('Input.dispatchKeyEvent', { type: 'keyUp', key, ...(named ? { code: key, windowsVirtualKeyCode: named } : {}) });
    },
    async close() {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      connection.send('Browser.close').catch(() => {});
      await exited;
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The DevTools protocol over the pipe: messages are JSON texts ended by a NUL byte.
function pipeConnection(input, output) {
  let lastId = 0;
  const pending = new Map();
  const waiters = [];
  let buffered = '';
  output.setEncoding('utf8');
  output.on('data', (chunk) => {
    const parts = (buffered + chunk).split('\0');
    buffered = parts.pop();
    for (const part of parts) {
      const message = JSON.parse(part);
      const call = pending.get(message.id);
      if (call) {
        pending.delete(message.id);
        if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
        else call.resolve(message.result);
      } else if (message.method) {
        const at = waiters.findIndex((w) => w.method === message.method && w.sessionId === message.sessionId);
        if (at >= 0) waiters.splice(at, 1)[0].resolve(message.params);
      }
    }
  });
  return {
    send(method, params = {}, sessionId = undefined) {
      const id = ++lastId;
      input.write(`${JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) })}\0`);
      return new Promise((resolve, reject) => pending.set(id, { method, resolve, reject }));
    },
    next: (method, sessionId) => new Promise((resolve) => waiters.push({ method, sessionId, resolve })),
  };
}
