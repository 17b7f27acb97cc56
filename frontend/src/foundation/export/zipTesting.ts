// Builds small zip archives by hand for tests, including ones that lie about their sizes.
import { deflateRawSync } from "node:zlib";

export interface TestZipEntry {
  name: string;
  data: Uint8Array;
  // Written into the headers instead of the real size.
  declaredSize?: number;
  flags?: number;
}

function u16(value: number): number[] {
  return [value & 0xff, (value >>> 8) & 0xff];
}

function u32(value: number): number[] {
  return [...u16(value & 0xffff), ...u16(value >>> 16)];
}

export function testZip(entries: TestZipEntry[]): Uint8Array {
  const local: number[] = [];
  const central: number[] = [];
  for (const entry of entries) {
    const name = [...new TextEncoder().encode(entry.name)];
    const packed = [...deflateRawSync(entry.data)];
    const size = entry.declaredSize ?? entry.data.byteLength;
    const common = [...u16(20), ...u16(entry.flags ?? 0), ...u16(8), ...u16(0), ...u16(0), ...u32(0)];
    const sizes = [...u32(packed.length), ...u32(size), ...u16(name.length), ...u16(0)];
    central.push(...u32(0x02014b50), ...u16(20), ...common, ...sizes, ...u16(0), ...u16(0), ...u16(0));
    central.push(...u32(0), ...u32(local.length), ...name);
    local.push(...u32(0x04034b50), ...common, ...sizes, ...name, ...packed);
  }
  const end = [
    ...u32(0x06054b50), ...u16(0), ...u16(0), ...u16(entries.length), ...u16(entries.length),
    ...u32(central.length), ...u32(local.length), ...u16(0),
  ];
  return new Uint8Array([...local, ...central, ...end]);
}
