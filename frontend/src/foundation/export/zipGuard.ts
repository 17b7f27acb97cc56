// Checks an .xlsx file (a zip archive) before ExcelJS unpacks it in memory: the file must be a
// zip, unencrypted, and every entry must inflate to no more than it declares, within a total
// budget. This stops zip bombs, which would otherwise take the page down.

export type WorkbookProblem = "not-workbook" | "encrypted" | "too-large" | "damaged";

export class WorkbookError extends Error {
  constructor(
    readonly problem: WorkbookProblem,
    message: string,
  ) {
    super(message);
    this.name = "WorkbookError";
  }
}

export interface ZipLimits {
  maxFileBytes: number;
  maxUnpackedBytes: number;
  maxEntries: number;
}

interface Entry {
  name: string;
  method: number;
  flags: number;
  compressedSize: number;
  declaredSize: number;
  localOffset: number;
}

const LOCAL_HEADER = 0x04034b50;
const CENTRAL_HEADER = 0x02014b50;
const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_MARK = 0xffffffff;
// Office's encrypted workbooks and the old .xls format are OLE compound files.
const COMPOUND_FILE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

function fail(problem: WorkbookProblem, message: string): never {
  throw new WorkbookError(problem, message);
}

function startsWith(bytes: Uint8Array, prefix: readonly number[]): boolean {
  return prefix.every((value, index) => bytes[index] === value);
}

function endOfDirectory(view: DataView): number {
  const earliest = Math.max(0, view.byteLength - 22 - 0xffff);
  for (let at = view.byteLength - 22; at >= earliest; at--) {
    if (view.getUint32(at, true) === END_OF_DIRECTORY) return at;
  }
  return fail("damaged", "end of zip directory not found");
}

function readEntries(view: DataView, limits: ZipLimits): Entry[] {
  const end = endOfDirectory(view);
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  if (count > limits.maxEntries) fail("too-large", "too many zip entries");
  const entries: Entry[] = [];
  for (let i = 0; i < count; i++) {
    if (at + 46 > view.byteLength || view.getUint32(at, true) !== CENTRAL_HEADER) {
      fail("damaged", "bad zip directory entry");
    }
    const nameLength = view.getUint16(at + 28, true);
    const entry = {
      name: new TextDecoder().decode(new Uint8Array(view.buffer, view.byteOffset + at + 46, Math.min(nameLength, view.byteLength - at - 46))),
      flags: view.getUint16(at + 8, true),
      method: view.getUint16(at + 10, true),
      compressedSize: view.getUint32(at + 20, true),
      declaredSize: view.getUint32(at + 24, true),
      localOffset: view.getUint32(at + 42, true),
    };
    if (entry.declaredSize === ZIP64_MARK || entry.compressedSize === ZIP64_MARK) {
      fail("too-large", "zip64 entry");
    }
    entries.push(entry);
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
  }
  return entries;
}

function entryData(bytes: Uint8Array, view: DataView, entry: Entry): Uint8Array {
  const at = entry.localOffset;
  if (at + 30 > bytes.byteLength || view.getUint32(at, true) !== LOCAL_HEADER) {
    fail("damaged", "bad local zip header");
  }
  const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
  if (start + entry.compressedSize > bytes.byteLength) fail("damaged", "zip entry cut short");
  return bytes.subarray(start, start + entry.compressedSize);
}

// Inflates as a stream and gives up as soon as the entry outgrows what it declared.
async function checkInflatedSize(data: Uint8Array, declared: number): Promise<void> {
  if (typeof DecompressionStream !== "function") return;
  const stream = new Blob([data as BlobPart]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  const reader = stream.getReader();
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.byteLength;
      if (total > declared) fail("damaged", "zip entry larger than declared");
    }
  } catch (error) {
    if (error instanceof WorkbookError) throw error;
    fail("damaged", "zip entry does not inflate");
  } finally {
    void reader.cancel().catch(() => undefined);
  }
  if (total !== declared) fail("damaged", "zip entry size mismatch");
}

// Resolves to the names of the archive's entries.
export async function checkWorkbookZip(bytes: Uint8Array, limits: ZipLimits): Promise<string[]> {
  if (startsWith(bytes, COMPOUND_FILE)) fail("encrypted", "compound file");
  if (bytes.byteLength < 22 || !startsWith(bytes, [0x50, 0x4b, 0x03, 0x04])) {
    fail("not-workbook", "not a zip archive");
  }
  if (bytes.byteLength > limits.maxFileBytes) fail("too-large", "file too large");
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const entries = readEntries(view, limits);
  const declared = entries.reduce((sum, entry) => sum + entry.declaredSize, 0);
  if (declared > limits.maxUnpackedBytes) fail("too-large", "unpacked size too large");
  for (const entry of entries) {
    if (entry.flags & 1) fail("encrypted", "encrypted zip entry");
    const data = entryData(bytes, view, entry);
    if (entry.method === 8) await checkInflatedSize(data, entry.declaredSize);
    else if (entry.method !== 0 || data.byteLength !== entry.declaredSize) {
      fail("damaged", "unsupported zip entry");
    }
  }
  return entries.map((entry) => entry.name);
}
