// Fixtures for driving the interface in Debian's Chromium: a browser with its own profile per
// test, the built pages behind `vite preview` (browser mode), and the real host in serve mode.
import { test as base, chromium, type BrowserContext, type Page } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { preview } from "vite";

const FRONTEND_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
export const ARTIFACTS_DIR = path.resolve(FRONTEND_DIR, "..", "test-artifacts");
export const VIEWPORT = { width: 1600, height: 840 };

const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export interface ServedHost {
  // The printed address, token included.
  url: string;
  origin: string;
}

interface TestFixtures {
  context: BrowserContext;
  page: Page;
}

interface WorkerFixtures {
  previewUrl: string;
  served: ServedHost;
}

function scratchFolder(prefix: string): string {
  return mkdtempSync(path.join(tmpdir(), prefix));
}

// Private per-user folders, so the host sees neither the machine's data nor another test's,
// and no outside service.
const USER_FOLDERS = {
  HOME: "home",
  XDG_CONFIG_HOME: "config",
  XDG_CACHE_HOME: "cache",
  XDG_DATA_HOME: "data",
  TMPDIR: "tmp",
};

// Tests never reach the public rates service: port 9 on loopback refuses at once.
const NO_RATES_SERVICE = "http://127.0.0.1:9";

function isolatedUserEnv(root: string): NodeJS.ProcessEnv {
  for (const dir of Object.values(USER_FOLDERS)) mkdirSync(path.join(root, dir));
  return reusedUserEnv(root);
}

// The folders isolatedUserEnv made under `root`, used again.
export function reusedUserEnv(root: string): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {};
  for (const [name, dir] of Object.entries(USER_FOLDERS)) env[name] = path.join(root, dir);
  env.TARNWICK_FX_BASE_URL = NO_RATES_SERVICE;
  return env;
}

function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = "";
    child.stdout!.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      const end = text.indexOf("\n");
      if (end >= 0) resolve(text.slice(0, end));
    });
    child.once("exit", (code) => reject(new Error(`serve mode exited with ${code}`)));
    child.once("error", reject);
  });
}

function stopChild(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null) return Promise.resolve(child.exitCode);
  const exited = new Promise<number | null>((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  return exited;
}

const SERVE_LINE = /^Tarnwick Box is serving at (http:\/\/127\.0\.0\.1:\d+\/#token=[A-Za-z0-9_-]+)$/;

export interface RunningHost extends ServedHost {
  // The private per-user folders; a host started again on them sees the same data.
  root: string;
  stop: () => Promise<number | null>;
  removeData: () => void;
}

export function hostExecutable(): string {
  const buildDir = process.env.TARNWICK_BUILD_DIR ?? path.resolve(FRONTEND_DIR, "..", "build");
  return path.join(buildDir, "tarnwick-box");
}

// The real host in serve mode on private folders (fresh ones unless `root` is given), with
// `env` added to its environment and `args` to its command line.
export async function startServedHost(
  env: NodeJS.ProcessEnv = {},
  root?: string,
  args: string[] = [],
): Promise<RunningHost> {
  const dataRoot = root ?? scratchFolder("tarnwick-serve-");
  const userEnv = root ? reusedUserEnv(root) : isolatedUserEnv(dataRoot);
  const child = spawn(hostExecutable(), ["--serve", ...args], {
    env: { ...process.env, ...userEnv, ...env },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const removeData = () => rmSync(dataRoot, { recursive: true, force: true });
  let match: RegExpExecArray | null;
  try {
    const line = await firstLine(child);
    match = SERVE_LINE.exec(line);
    if (!match) throw new Error(`unexpected first line from serve mode: ${line}`);
  } catch (error) {
    await stopChild(child);
    if (!root) removeData();
    throw error;
  }
  return {
    url: match[1],
    origin: new URL(match[1]).origin,
    root: dataRoot,
    stop: () => stopChild(child),
    removeData,
  };
}


export const test = base.extend<TestFixtures, WorkerFixtures>({
  context: async ({}, use) => {
    const profile = scratchFolder("tarnwick-chromium-");
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: "/usr/bin/chromium",
      headless: true,
      args: CHROMIUM_ARGS,
      viewport: VIEWPORT,
      locale: "zh-CN",
    });
    try {
      await use(context);
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  },
  page: async ({ context }, use) => {
    await use(context.pages()[0] ?? (await context.newPage()));
  },
  previewUrl: [
    async ({}, use) => {
      const server = await preview({
        root: FRONTEND_DIR,
        logLevel: "silent",
        preview: { host: "127.0.0.1", port: 0, strictPort: false, open: false },
      });
      const url = server.resolvedUrls?.local[0];
      if (!url) throw new Error("vite preview did not report an address");
      try {
        await use(url);
      } finally {
        await server.close();
      }
    },
    { scope: "worker" },
  ],
  served: [
    async ({}, use) => {
      const host = await startServedHost();
      try {
        await use(host);
        const code = await host.stop();
        if (code !== 0) throw new Error(`serve mode exited with ${code} after SIGTERM`);
      } finally {
        await host.stop();
        host.removeData();
      }
    },
    { scope: "worker" },
  ],
});

export { expect } from "@playwright/test";
