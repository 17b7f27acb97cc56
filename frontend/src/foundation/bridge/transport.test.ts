import { afterEach, beforeEach, expect, it, vi } from "vitest";

import { fakePage } from "./fakePage";
import { callHost, registerBrowserAnswers } from "./transport";

beforeEach(() => {
  vi.stubGlobal("window", fakePage());
});

afterEach(() => {
  vi.unstubAllGlobals();
});

it("a browser answer gets the call's arguments; a later one under the same name replaces it", async () => {
  registerBrowserAnswers({ Echo: (a: string, b: number) => `${a}:${b}` });
  await expect(callHost("Echo", ["x", 2])).resolves.toBe("x:2");
  registerBrowserAnswers({ Echo: async (a: string) => `again ${a}` });
  await expect(callHost("Echo", ["y"])).resolves.toBe("again y");
});

it("a call without a host operation or a browser answer fails with the operation's name", async () => {
  await expect(callHost("Unknown")).rejects.toThrow(new Error("no browser answer for Unknown"));
});

it("the host's operation wins over a browser answer", async () => {
  registerBrowserAnswers({ Echo: () => "browser" });
  vi.stubGlobal("window", fakePage(undefined, { Echo: async (...args) => ["host", ...args] }));
  await expect(callHost("Echo", [1])).resolves.toEqual(["host", 1]);
});
