import { describe, expect, it } from "vitest";

import { applyTheme, type ThemeRoot } from "./applyTheme";
import { THEMES, TOKEN_NAMES, tokenProperty, type ThemeId } from "./themes";

// A root element reduced to attributes and an inline style declaration, which keeps the order
// properties were written in, the way CSSStyleDeclaration does.
class FakeRoot implements ThemeRoot {
  attributes = new Map<string, string>();
  inline = new Map<string, { value: string; priority: string }>();
  writes: string[] = [];

  getAttribute(name: string): string | null {
    return this.attributes.get(name) ?? null;
  }
  setAttribute(name: string, value: string): void {
    this.attributes.set(name, value);
  }
  removeAttribute(name: string): void {
    this.attributes.delete(name);
  }

  readonly style = {
    getPropertyValue: (property: string): string => this.inline.get(property)?.value ?? "",
    getPropertyPriority: (property: string): string => this.inline.get(property)?.priority ?? "",
    setProperty: (property: string, value: string, priority = ""): void => {
      this.writes.push(property);
      this.inline.delete(property);
      this.inline.set(property, { value, priority });
    },
    removeProperty: (property: string): string => {
      const old = this.style.getPropertyValue(property);
      this.inline.delete(property);
      return old;
    },
  };

  snapshot() {
    return {
      attributes: Object.fromEntries(this.attributes),
      inline: Object.fromEntries(this.inline),
    };
  }
}

function rootWith(theme: string | null, inline: [string, string, string][]): FakeRoot {
  const root = new FakeRoot();
  if (theme !== null) root.setAttribute("data-theme", theme);
  for (const [property, value, priority] of inline) root.style.setProperty(property, value, priority);
  root.writes = [];
  return root;
}

const before = [
  { name: "bare root", theme: null, inline: [] },
  { name: "root with an earlier theme", theme: "bright-blue", inline: [] },
  {
    name: "root with inline values of its own",
    theme: "black-gold",
    inline: [
      ["--accent", "#123456", "important"],
      ["--surface-app", "#abcdef", ""],
      ["--unrelated", "1px", ""],
    ],
  },
] as { name: string; theme: string | null; inline: [string, string, string][] }[];

describe("applyTheme", () => {
  it.each(before)("writes the whole palette in token order onto a $name", ({ theme, inline }) => {
    const root = rootWith(theme, inline);
    applyTheme(root, THEMES["ocean-teal"]);

    expect(root.getAttribute("data-theme")).toBe("ocean-teal");
    expect(root.writes).toEqual(TOKEN_NAMES.map(tokenProperty));
    for (const name of TOKEN_NAMES) {
      expect(root.style.getPropertyValue(tokenProperty(name))).toBe(
        THEMES["ocean-teal"].tokens[name],
      );
      expect(root.style.getPropertyPriority(tokenProperty(name))).toBe("");
    }
  });

  it.each(before)("restores a $name exactly", ({ theme, inline }) => {
    const root = rootWith(theme, inline);
    const original = root.snapshot();

    const restore = applyTheme(root, THEMES["silver-red"]);
    restore();

    expect(root.snapshot()).toEqual(original);
  });

  it("restores through a chain of changes", () => {
    const root = rootWith("obsidian-cyan", [["--focus", "#000001", "important"]]);
    const original = root.snapshot();
    const order: ThemeId[] = ["bright-blue", "black-gold", "graphite-green"];

    for (const id of order) {
      const restore = applyTheme(root, THEMES[id]);
      expect(root.getAttribute("data-theme")).toBe(id);
      expect(root.style.getPropertyValue("--focus")).toBe(THEMES[id].tokens.focus);
      restore();
      expect(root.snapshot()).toEqual(original);
    }
  });
});
