import { readFileSync } from "node:fs";

import { describe, expect, it } from "vitest";

import { THEMES, TOKEN_NAMES, tokenProperty } from "./themes";

const css = readFileSync(new URL("./theme.css", import.meta.url), "utf8");

// Declarations of the rule whose selector list is exactly `selector`.
function declarations(selector: string): Map<string, string> {
  const rules = [...css.replace(/\/\*[\s\S]*?\*\//g, "").matchAll(/([^{}]+)\{([^{}]*)\}/g)];
  const rule = rules.find(([, selectors]) => selectors.replace(/\s+/g, " ").trim() === selector);
  if (!rule) throw new Error(`no rule for ${selector}`);
  const found = new Map<string, string>();
  for (const part of rule[2].split(";")) {
    const colon = part.indexOf(":");
    if (colon > 0) found.set(part.slice(0, colon).trim(), part.slice(colon + 1).trim());
  }
  return found;
}

const root = declarations(":root");

describe("theme.css defaults", () => {
  it("carries graphite-green in every token property", () => {
    const graphite = THEMES["graphite-green"].tokens;
    for (const name of TOKEN_NAMES) {
      expect(root.get(tokenProperty(name)), name).toBe(graphite[name]);
    }
  });

  it("is dark until a light theme is set", () => {
    expect(root.get("color-scheme")).toBe("dark");
    const light = declarations(':root[data-theme="bright-blue"], :root[data-theme="silver-red"]');
    expect(light.get("color-scheme")).toBe("light");
  });

  it.each([
    ["--color-void", "var(--surface-app)"],
    ["--color-shell", "var(--surface-shell)"],
    ["--color-layer", "var(--surface-panel)"],
    ["--color-layer-strong", "var(--surface-raised)"],
    ["--color-line", "var(--border-base)"],
    ["--color-line-soft", "var(--border-soft)"],
    ["--color-text", "var(--text-primary)"],
    ["--color-muted", "var(--text-muted)"],
    ["--color-mint", "var(--accent)"],
    ["--color-cyan", "var(--accent-strong)"],
    ["--color-amber", "var(--warning)"],
    ["--color-danger", "var(--danger)"],
    ["--radius-shell", "8px"],
    ["--radius-control", "5px"],
    ["--focus-ring", "0 0 0 2px color-mix(in srgb, var(--focus) 20%, transparent)"],
    ["--shadow-shell", "0 24px 64px color-mix(in srgb, var(--shadow) 42%, transparent)"],
    ["--shadow-dialog", "0 24px 72px color-mix(in srgb, var(--shadow) 58%, transparent)"],
    ["--shadow-control", "0 10px 30px color-mix(in srgb, var(--shadow) 32%, transparent)"],
    ["font-family", '"Segoe UI Variable", "Microsoft YaHei UI", "PingFang SC", sans-serif'],
    ["font-synthesis", "none"],
    ["letter-spacing", "0"],
  ])("sets %s to %s", (property, want) => {
    expect(root.get(property)).toBe(want);
  });
});
