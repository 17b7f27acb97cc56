import { afterEach, describe, expect, it, vi } from "vitest";

import { fontBytes } from "../testing/fontFile";
import { CJK_FONT_URL, forgetCjkFont, loadCjkFont } from "./font";
import { glyphCoverage, missingCharacters } from "./glyphCoverage";

afterEach(forgetCjkFont);

const answer = (status: number, bytes = new Uint8Array([1, 2, 3])) => ({
  ok: status >= 200 && status < 300,
  status,
  arrayBuffer: async () => bytes.slice().buffer,
});

describe("the CJK font", () => {
  it("is fetched once per window from the interface's assets", async () => {
    const fetcher = vi.fn(async () => answer(200));
    const [a, b] = await Promise.all([loadCjkFont(fetcher), loadCjkFont(fetcher)]);
    expect(await loadCjkFont(fetcher)).toBe(a);
    expect(b).toBe(a);
    expect(fetcher).toHaveBeenCalledTimes(1);
    expect(fetcher).toHaveBeenCalledWith(CJK_FONT_URL);
    expect(Array.from(a)).toEqual([1, 2, 3]);
  });

  it.each<[string, () => Promise<never> | Promise<ReturnType<typeof answer>>, string]>([
    ["an HTTP failure names the status", async () => answer(404), "中文字体加载失败：HTTP 404"],
    ["a network failure names its cause", async () => Promise.reject(new TypeError("Failed to fetch")), "中文字体加载失败：HTTP Failed to fetch"],
  ])("%s, and the next export tries again", async (_name, failing, message) => {
    await expect(loadCjkFont(failing)).rejects.toThrow(message);
    const fetcher = vi.fn(async () => answer(200));
    await expect(loadCjkFont(fetcher)).resolves.toBeInstanceOf(Uint8Array);
    expect(fetcher).toHaveBeenCalledTimes(1);
  });
});

describe("glyph coverage of Noto Sans CJK SC", () => {
  const coverage = glyphCoverage(fontBytes());

  it.each<[string, number, boolean]>([
    ["Latin", 0x41, true],
    ["CJK ideograph", 0x4e2d, true],
    ["a supplementary-plane ideograph (𠮷)", 0x20bb7, true],
    ["a supplementary-plane ideograph outside the font", 0x20000, false],
    ["the multiplication sign of the sizes", 0xd7, true],
    ["a Hangul syllable", 0xd55c, true],
    ["a conjoining Hangul jamo, which printing composes first", 0x1112, false],
    ["Hebrew", 0x5d0, false],
    ["Arabic", 0x627, false],
    ["an emoji", 0x1f600, false],
  ])("%s", (_name, codePoint, covered) => {
    expect(coverage.covers(codePoint)).toBe(covered);
  });

  it("lists each missing character once, in order, ignoring spaces and invisible marks", () => {
    expect(missingCharacters(["😀 a\u200Bb 😀", "שש\n\t", "™\uFE0F"], coverage)).toEqual(["😀", "ש"]);
  });
});
