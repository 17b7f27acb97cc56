// Shared steps of the desktop-window tests: a driver with private user folders, opening the
// program until the interface shows the brand, and window geometry read from the X server.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { isolatedUserFolders } from './user_folders.mjs';
import { startDriver } from './webdriver.mjs';

const run = promisify(execFile);

// A private set of per-user folders and a driver whose programs see them.
export async function isolatedDriver(display) {
  const folders = isolatedUserFolders();
  const driver = await startDriver({ env: { ...process.env, DISPLAY: display.name, NO_AT_BRIDGE: '1', ...folders.env } });
  return {
    root: folders.root,
    driver,
    async stop() {
      await driver.stop();
      await folders.remove();
    },
  };
}

export async function openProgram(driver, binary, args = []) {
  const session = await driver.newSession({ binary, args: ['--tarnwick-automation', ...args] });
  await session.waitFor('const e = document.getElementById("brand-name"); return e && e.textContent.length > 0;');
  return session;
}

// Runs an X client (xdotool, xprop, xwininfo ...) against the test's display.
export function onDisplay(display, command, ...args) {
  return run(command, args, { env: { ...process.env, DISPLAY: display.name } });
}

// The id of the first visible X window whose title matches `titlePattern`, polled every 100 ms
// (a native dialog shows only after the page's work before it is done).
export async function visibleWindow(display, titlePattern, { tries = 100, what = 'the window' } = {}) {
  for (let i = 0; i < tries; i++) {
    try {
      const { stdout } = await onDisplay(display, 'xdotool', 'search', '--onlyvisible', '--name', titlePattern);
      const id = stdout.trim().split('\n')[0];
      if (id) return id;
    } catch {
      // not shown yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${what} did not appear`);
}

// Waits until no visible X window matches `titlePattern`, so the next test cannot find a dialog
// that is still closing.
export async function windowGone(display, titlePattern) {
  for (let i = 0; i < 100; i++) {
    try {
      await onDisplay(display, 'xdotool', 'search', '--onlyvisible', '--name', titlePattern);
    } catch {
      return; // xdotool exits non-zero when nothing matches
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`a window matching ${titlePattern} stayed open`);
}

// Cancels a native dialog with Escape as a keyboard does (through XTEST to the focused window).
// A key sent to the window itself (XSendEvent) closes it on the press, its release then hits a
// destroyed window, and GTK was seen to cancel the next file dialog of the process at once.
export async function dismissDialog(display, windowId, titlePattern) {
  await onDisplay(display, 'xdotool', 'windowfocus', '--sync', windowId);
  await onDisplay(display, 'xdotool', 'key', 'Escape');
  await windowGone(display, titlePattern);
}

// The X window found by its title: absolute position, size and depth.
export async function windowGeometry(display, title) {
  const { stdout } = await onDisplay(display, 'xwininfo', '-name', title);
  const field = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(stdout)[1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
    depth: field('Depth'),
  };
}
