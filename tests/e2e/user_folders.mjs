// Private per-user folders (home, configuration, cache, data, temporary) for a test's
// programs, so no test sees another's data or the machine's own.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export function isolatedUserFolders(prefix = 'tarnwick-e2e-') {
  const root = mkdtempSync(path.join(tmpdir(), prefix));
  for (const dir of ['config', 'cache', 'data', 'tmp', 'home']) mkdirSync(path.join(root, dir));
  mkdirSync(path.join(root, 'runtime'), { mode: 0o700 });
  return {
    root,
    env: {
      HOME: path.join(root, 'home'),
      XDG_CONFIG_HOME: path.join(root, 'config'),
      XDG_CACHE_HOME: path.join(root, 'cache'),
      XDG_DATA_HOME: path.join(root, 'data'),
      TMPDIR: path.join(root, 'tmp'),
      // The update shut-down event lives here: no test closes another's windows.
      XDG_RUNTIME_DIR: path.join(root, 'runtime'),
      // Tests never reach the public rates service: port 9 on loopback refuses at once.
      TARNWICK_FX_BASE_URL: 'http://127.0.0.1:9',
    },
    // A program closed by the driver may still be writing its graphics cache for a while;
    // clean-up waits for it, and a folder it cannot remove is left in the temporary folder
    // rather than failing the tests that already ran.
    async remove() {
      for (let attempt = 0; ; attempt++) {
        try {
          rmSync(root, { recursive: true, force: true });
          return;
        } catch (error) {
          if (attempt >= 50) {
            console.error(`could not remove ${root}: ${error.message}`);
            return;
          }
          await sleep(200);
        }
      }
    },
  };
}
