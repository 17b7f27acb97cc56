// A minimal W3C WebDriver client (plain fetch to WebKitWebDriver on 127.0.0.1) and a private
// Xvfb display, for end-to-end tests of the desktop window.
//
//   const display = await startXvfb();
//   const driver = await startDriver({ env: { ...process.env, DISPLAY: display.name } });
//   const session = await driver.newSession({ binary: '/path/to/program',
//                                              args: ['--tarnwick-automation'] });
//   await session.evaluate('return await tarnwickHost.GetAppVersion()');
//   await session.close(); await driver.stop(); await display.stop();
import { spawn } from 'node:child_process';
import net from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

export async function freePort() {
  const server = net.createServer();
  await new Promise((resolve, reject) => {
    server.listen(0, '127.0.0.1', resolve).on('error', reject);
  });
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function exited(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', () => resolve());
  });
}

async function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  const done = await Promise.race([exited(child).then(() => true), sleep(5000).then(() => false)]);
  if (!done) {
    child.kill('SIGKILL');
    await exited(child);
  }
}

// Starts Xvfb on the first free display; `name` is the DISPLAY value.
export async function startXvfb({ width = 1920, height = 1080, depth = 24 } = {}) {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x${depth}`,
    '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    child.once('exit', (code) => reject(new Error(`Xvfb exited (${code}): ${stderr}`)));
  });
  return { name: `:${number}`, stop: () => stopProcess(child) };
}

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(error, message) {
    super(`${error}: ${message}`);
    this.error = error;
  }
}

// Every command is bounded so that a stuck driver fails the test instead of hanging it.
async function request(base, method, path, body, timeout = 120000) {
  const response = await fetch(base + path, {
    method,
    signal: AbortSignal.timeout(timeout),
    headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const payload = text ? JSON.parse(text) : {};
  if (!response.ok) {
    const value = payload.value || {};
    throw new WebDriverError(value.error || `HTTP ${response.status}`, value.message || text);
  }
  return payload.value;
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  call(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  // Runs `script` as a function body with `args`; its return value comes back.
  execute(script, ...args) {
    return this.call('POST', '/execute/sync', { script, args });
  }

  // Like execute, but the last argument is a callback that the script calls with the result.
  executeAsync(script, ...args) {
    return this.call('POST', '/execute/async', { script, args });
  }

  // Awaits the promise a function body returns; a rejection comes back as {error: message}.
  evaluate(body, ...args) {
    return this.executeAsync(`const done = arguments[arguments.length - 1];
      Promise.resolve().then(async () => { ${body} })
        .then((value) => done({ value: value === undefined ? null : value }),
              (error) => done({ error: String(error && error.message),
                                isError: error instanceof Error }));`,
    ...args);
  }

  // The element a function body returns (polled until it returns one), as a WebDriver id.
  async element(script, options) {
    const reference = await this.waitFor(script, options);
    const id = reference[ELEMENT_KEY];
    if (!id) throw new Error(`not an element: ${script}`);
    return id;
  }

  // Real input through the driver: focus, key events and the input events React listens to.
  typeInto(elementId, text) {
    return this.call('POST', `/element/${elementId}/value`, { text });
  }

  clickElement(elementId) {
    return this.call('POST', `/element/${elementId}/click`, {});
  }

  setTimeouts(timeouts) {
    return this.call('POST', '/timeouts', timeouts);
  }

  url() {
    return this.call('GET', '/url');
  }

  navigate(url) {
    return this.call('POST', '/url', { url });
  }

  title() {
    return this.call('GET', '/title');
  }

  windowHandles() {
    return this.call('GET', '/window/handles');
  }

  windowRect() {
    return this.call('GET', '/window/rect');
  }

  closeWindow() {
    return this.call('DELETE', '/window');
  }

  // Polls `script` (a function body) until it returns a truthy value.
  async waitFor(script, { timeout = 15000, interval = 100 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await this.execute(script).catch(() => undefined);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting for: ${script}`);
      await sleep(interval);
    }
  }

  async close() {
    await request(this.base, 'DELETE', `/session/${this.id}`).catch(() => {});
  }
}

export class Driver {
  constructor(child, base, output) {
    this.child = child;
    this.base = base;
    this.output = output;
  }

  // Starts a session that launches `binary` with `args` (WebKitGTK browser options). Starting
  // a session through the driver has been seen to stall once in a while on a loaded machine;
  // a stalled start is reported on stderr and tried once more, any other failure is final.
  async newSession({ binary, args = [], capabilities = {}, timeout = 60000 }) {
    const body = {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args }, ...capabilities } },
    };
    for (let attempt = 1; ; attempt++) {
      try {
        const value = await request(this.base, 'POST', '/session', body, timeout);
        return new Session(this.base, value.sessionId);
      } catch (error) {
        const report = `new session for ${binary} failed: ${error.message}\ndriver output:\n${this.output()}`;
        if (attempt >= 2 || error.name !== 'TimeoutError') throw new Error(report);
        console.error(`${report}\ntrying once more`);
      }
    }
  }

  stop() {
    return stopProcess(this.child);
  }
}

// Starts WebKitWebDriver on a free loopback port; `env` is the environment the driver and
// the programs it launches see (DISPLAY, XDG folders ...).
export async function startDriver({ env = process.env, binary = '/usr/bin/WebKitWebDriver' } = {}) {
  const port = await freePort();
  const child = spawn(binary, [`--port=${port}`, '--host=127.0.0.1'],
    { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${output}`);
    const ready = await request(base, 'GET', '/status').then((v) => v && v.ready, () => false);
    if (ready) return new Driver(child, base, () => output);
    if (Date.now() > deadline) {
      await stopProcess(child);
      throw new Error(`WebKitWebDriver did not start: ${output}`);
    }
    await sleep(50);
  }
}
