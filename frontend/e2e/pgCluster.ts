// A throw-away PostgreSQL cluster for the team tests: Debian's initdb and pg_ctl in a fresh
// temporary folder, as the "postgres" user through runuser when the tests run as root (the
// server refuses to run as root), reachable only on a Unix socket in that folder, and stopped
// by the pid its own data folder names, so no other server is ever touched.
import { spawnSync } from "node:child_process";
import { chownSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

const SERVER_USER = "postgres";
const FOLDER_PREFIX = "tarnwick-e2e-pg-";
// Only the socket file's name: the server listens on no TCP address.
const PORT = 5432;

export interface PgCluster {
  socketFolder: string;
  port: number;
  // A new, empty database's name.
  createDatabase: () => string;
  stop: () => Promise<void>;
}

const asRoot = process.getuid?.() === 0;

// The newest of Debian's versioned server folders that has initdb, pg_ctl and postgres.
function serverPrograms(): string {
  const base = "/usr/lib/postgresql";
  const versions = existsSync(base) ? readdirSync(base).filter((name) => /^\d+$/.test(name)) : [];
  versions.sort((a, b) => Number(b) - Number(a));
  for (const version of versions) {
    const bin = path.join(base, version, "bin");
    if (["initdb", "pg_ctl", "postgres"].every((program) => existsSync(path.join(bin, program)))) return bin;
  }
  throw new Error("no PostgreSQL server programs (initdb, pg_ctl, postgres); install the postgresql package");
}

function serverUserIds(): { uid: number; gid: number } {
  const line = readFileSync("/etc/passwd", "utf8")
    .split("\n")
    .find((entry) => entry.startsWith(`${SERVER_USER}:`));
  if (!line) throw new Error(`running as root, but there is no "${SERVER_USER}" user to run the server`);
  const fields = line.split(":");
  return { uid: Number(fields[2]), gid: Number(fields[3]) };
}

// Runs a server program, as the server's user when this process is root; throws with its output.
function run(program: string, args: string[]): string {
  const [command, argv] = asRoot ? ["runuser", ["-u", SERVER_USER, "--", program, ...args]] : [program, args];
  const result = spawnSync(command, argv, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  if (result.error) throw new Error(`${path.basename(program)} could not start: ${result.error.message}`);
  if (result.status !== 0) {
    throw new Error(`${path.basename(program)} failed (${result.status ?? result.signal}): ${result.stdout}${result.stderr}`);
  }
  return result.stdout;
}

// The temporary folder when the server's user can reach it and a socket's path fits, else /tmp.
function clusterBase(): string {
  const base = tmpdir();
  if (base.length > 60) return "/tmp";
  if (!asRoot) return base;
  for (let at = base; at !== path.dirname(at); at = path.dirname(at)) {
    if ((statSync(at).mode & 0o001) === 0) return "/tmp";
  }
  return base;
}

function postmasterPid(dataFolder: string): number {
  const file = path.join(dataFolder, "postmaster.pid");
  return existsSync(file) ? Number(readFileSync(file, "utf8").split("\n")[0]) : 0;
}

// Gone, or a zombie its parent has not reaped yet: either way it serves no more.
function gone(pid: number): boolean {
  try {
    process.kill(pid, 0);
  } catch (error) {
    return (error as NodeJS.ErrnoException).code === "ESRCH";
  }
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).startsWith("Z");
  } catch {
    return true;
  }
}

// This cluster's postmaster, and only while it still serves this data folder.
function ownPostmaster(pid: number, dataFolder: string): boolean {
  if (pid <= 0 || gone(pid)) return false;
  let command: string[];
  try {
    command = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
  } catch {
    return false;
  }
  return command.some((arg) => arg.endsWith("postgres")) && command.includes(dataFolder);
}

async function waitUntilGone(pid: number, milliseconds: number): Promise<boolean> {
  const deadline = Date.now() + milliseconds;
  while (!gone(pid)) {
    if (Date.now() > deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return true;
}

// Fast shutdown, then immediate, then kill: the server goes, whatever state it is in.
async function stopPostmaster(pid: number, dataFolder: string): Promise<void> {
  const steps: [NodeJS.Signals, number][] = [["SIGINT", 10_000], ["SIGQUIT", 5_000], ["SIGKILL", 5_000]];
  for (const [signal, budget] of steps) {
    if (!ownPostmaster(pid, dataFolder)) return;
    process.kill(pid, signal);
    if (await waitUntilGone(pid, budget)) return;
  }
  throw new Error(`the test PostgreSQL server (pid ${pid}) did not stop`);
}

// Clusters left behind by test runs that are gone (a killed worker has no afterAll): their
// servers are stopped and their folders removed.
async function sweepStale(base: string): Promise<void> {
  for (const name of readdirSync(base).filter((entry) => entry.startsWith(FOLDER_PREFIX))) {
    const root = path.join(base, name);
    const ownerFile = path.join(root, "owner");
    const owner = existsSync(ownerFile) ? Number(readFileSync(ownerFile, "utf8")) : 0;
    if (owner > 0 && !gone(owner)) continue;
    const data = path.join(root, "data");
    await stopPostmaster(postmasterPid(data), data);
    rmSync(root, { recursive: true, force: true });
  }
}

export async function startPgCluster(): Promise<PgCluster> {
  const bin = serverPrograms();
  const base = clusterBase();
  await sweepStale(base);
  const root = mkdtempSync(path.join(base, FOLDER_PREFIX));
  const data = path.join(root, "data");
  const remove = () => rmSync(root, { recursive: true, force: true });
  let pid = 0;
  try {
    writeFileSync(path.join(root, "owner"), String(process.pid));
    if (asRoot) {
      const { uid, gid } = serverUserIds();
      chownSync(root, uid, gid);
    }
    run(path.join(bin, "initdb"), ["-D", data, "-U", "postgres", "-A", "trust", "--no-locale", "-E", "UTF8", "--no-sync"]);
    writeFileSync(path.join(data, "pg_hba.conf"), "local all all trust\n");
    const settings = [
      "listen_addresses = ''",
      `port = ${PORT}`,
      `unix_socket_directories = '${root}'`,
      "unix_socket_permissions = 0700",
      "fsync = off",
      "synchronous_commit = off",
      "full_page_writes = off",
      "max_connections = 20",
      "shared_buffers = 16MB",
    ];
    writeFileSync(path.join(data, "postgresql.conf"), `\n${settings.join("\n")}\n`, { flag: "a" });
    run(path.join(bin, "pg_ctl"), ["-D", data, "-l", path.join(root, "server.log"), "-w", "-t", "30", "-s", "start"]);
    pid = postmasterPid(data);
    if (!ownPostmaster(pid, data)) throw new Error(`pg_ctl started no postmaster for ${data}`);
  } catch (error) {
    if (pid > 0) await stopPostmaster(pid, data);
    remove();
    throw error;
  }

  let databases = 0;
  const psql = path.join(bin, "psql");
  return {
    socketFolder: root,
    port: PORT,
    createDatabase: () => {
      databases += 1;
      const name = `e2e_${databases}`;
      run(psql, ["-h", root, "-p", String(PORT), "-U", "postgres", "-d", "postgres", "-X", "-q", "-v", "ON_ERROR_STOP=1",
        "-c", `CREATE DATABASE ${name}`]);
      return name;
    },
    stop: async () => {
      try {
        await stopPostmaster(pid, data);
      } finally {
        remove();
      }
    },
  };
}
