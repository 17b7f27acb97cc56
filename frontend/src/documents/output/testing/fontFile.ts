// The PDF font as the build made it, for tests and benchmarks that render
// real PDFs in node.
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const FRONTEND = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../../..");
const FILE = "NotoSansCJKsc-Regular.otf";

export function fontPath(): string {
  const candidates = [
    process.env.TARNWICK_BUILD_DIR && path.join(process.env.TARNWICK_BUILD_DIR, "interface", FILE),
    path.join(FRONTEND, "..", "build", "interface", FILE),
    path.join(FRONTEND, "dist", "assets", FILE),
    path.join(FRONTEND, "public", "assets", FILE),
  ].filter((candidate): candidate is string => Boolean(candidate));
  const found = candidates.find((candidate) => existsSync(candidate));
  if (!found) throw new Error(`${FILE} not found (build the project first): looked in ${candidates.join(", ")}`);
  return found;
}

export function fontBytes(): Uint8Array {
  return new Uint8Array(readFileSync(fontPath()));
}

// A fetch that serves the font file, as the host does at its URL.
export function fontFetch(bytes = fontBytes()) {
  return async () => ({ ok: true, status: 200, arrayBuffer: async () => bytes.slice().buffer });
}
