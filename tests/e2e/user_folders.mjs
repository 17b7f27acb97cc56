// Private per-user folders (home, configuration, cache, data, temporary) for a test's
// programs, so no test sees another's data or the machine's own.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export function isolatedUserFolders(prefix = 'tarnwick-e2e-') {
  const root = mkdtempSync(path.join(tmpdir(), prefix));
  for (const dir of ['config', 'cache', 'data', 'tmp', 'home']) mkdirSync(path.join(root, dir));
  return {
    root,
    env: {
      HOME: path.join(root, 'home'),
      XDG_CONFIG_HOME: path.join(root, 'config'),
      XDG_CACHE_HOME: path.join(root, 'cache'),
      XDG_DATA_HOME: path.join(root, 'data'),
      TMPDIR: path.join(root, 'tmp'),
    },
    // A program that is still winding down may write one more cache file meanwhile.
    remove: () => rmSync(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
  };
}
