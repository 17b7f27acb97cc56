import { describe, expect, it } from "vitest";

import { decodeBase64 } from "../bridge/exportDownload";
import { BASE64_CHUNK_BYTES, bytesToBase64 } from "./base64";

const bytesOf = (length: number) => Uint8Array.from({ length }, (_, i) => (i * 7 + 3) % 256);

describe("bytesToBase64", () => {
  it.each<[string, number[], string]>([
    ["nothing", [], ""],
    ["one byte", [0xff], "/w=="],
    ["two bytes", [0, 0xfe], "AP4="],
    ["three bytes", [0x4d, 0x61, 0x6e], "TWFu"],
  ])("encodes %s", (_name, bytes, text) => {
    expect(bytesToBase64(Uint8Array.from(bytes))).toBe(text);
  });

  it.each([BASE64_CHUNK_BYTES - 1, BASE64_CHUNK_BYTES, BASE64_CHUNK_BYTES + 1, 5 * BASE64_CHUNK_BYTES + 2])(
    "round-trips %d bytes across chunk edges",
    (length) => {
      const bytes = bytesOf(length);
      expect(decodeBase64(bytesToBase64(bytes))).toEqual(bytes);
    },
  );
});
