// Which characters an OpenType font can draw, read from its character map, so that a PDF is
// never written with empty boxes where a buyer's name should be.

export interface GlyphCoverage {
  covers(codePoint: number): boolean;
}

interface Range {
  start: number;
  end: number;
}

function tableOffset(view: DataView, tag: string): number | undefined {
  const count = view.getUint16(4);
  for (let i = 0; i < count; i += 1) {
    const record = 12 + i * 16;
    const name = String.fromCharCode(...[0, 1, 2, 3].map((k) => view.getUint8(record + k)));
    if (name === tag) return view.getUint32(record + 8);
  }
  return undefined;
}

function format12Ranges(view: DataView, at: number): Range[] {
  const groups = view.getUint32(at + 12);
  const ranges: Range[] = [];
  for (let i = 0; i < groups; i += 1) {
    const group = at + 16 + i * 12;
    if (view.getUint32(group + 8) !== 0) ranges.push({ start: view.getUint32(group), end: view.getUint32(group + 4) });
  }
  return ranges;
}

function format4Ranges(view: DataView, at: number): Range[] {
  const segments = view.getUint16(at + 6) / 2;
  const ranges: Range[] = [];
  for (let i = 0; i < segments; i += 1) {
    const end = view.getUint16(at + 14 + i * 2);
    const start = view.getUint16(at + 16 + segments * 2 + i * 2);
    if (start !== 0xffff) ranges.push({ start, end });
  }
  return ranges;
}

// The Unicode subtables in order of preference: full repertoire first, then the BMP.
const PREFERRED: readonly [number, number, number][] = [
  [3, 10, 12],
  [0, 4, 12],
  [3, 1, 4],
  [0, 3, 4],
];

export function glyphCoverage(font: Uint8Array): GlyphCoverage {
  const view = new DataView(font.buffer, font.byteOffset, font.byteLength);
  const cmap = tableOffset(view, "cmap");
  if (cmap === undefined) throw new Error("font has no character map");
  const subtables = new Map<string, number>();
  for (let i = 0; i < view.getUint16(cmap + 2); i += 1) {
    const record = cmap + 4 + i * 8;
    const at = cmap + view.getUint32(record + 4);
    subtables.set(`${view.getUint16(record)}/${view.getUint16(record + 2)}/${view.getUint16(at)}`, at);
  }
  let ranges: Range[] = [];
  for (const [platform, encoding, format] of PREFERRED) {
    const at = subtables.get(`${platform}/${encoding}/${format}`);
    if (at === undefined) continue;
    ranges = format === 12 ? format12Ranges(view, at) : format4Ranges(view, at);
    break;
  }
  ranges.sort((a, b) => a.start - b.start);
  return {
    covers(codePoint) {
      let low = 0;
      let high = ranges.length - 1;
      while (low <= high) {
        const middle = (low + high) >> 1;
        if (codePoint < ranges[middle].start) high = middle - 1;
        else if (codePoint > ranges[middle].end) low = middle + 1;
        else return true;
      }
      return false;
    },
  };
}

// Marks that change nothing visible in a printed document: variation selectors, zero-width
// joiners and spaces, and direction marks.
const INVISIBLE = /[\uFE00-\uFE0F\u200B-\u200F\u202A-\u202E\u2060-\u2069\uFEFF]|\uDB40[\uDD00-\uDDEF]/g;

export function withoutInvisibleMarks(text: string): string {
  return text.replace(INVISIBLE, "");
}

// The distinct characters of `texts` the font cannot draw, in order of first appearance.
export function missingCharacters(texts: Iterable<string>, coverage: GlyphCoverage): string[] {
  const missing = new Set<string>();
  for (const text of texts) {
    for (const char of withoutInvisibleMarks(text)) {
      const code = char.codePointAt(0)!;
      if (code < 0x20 || /\s/u.test(char)) continue;
      if (!coverage.covers(code)) missing.add(char);
    }
  }
  return [...missing];
}
