import { TOKEN_NAMES, tokenProperty, type ThemePalette } from "./themes";

// The parts of the document's root element that a theme touches.
export interface ThemeRoot {
  getAttribute(name: string): string | null;
  setAttribute(name: string, value: string): void;
  removeAttribute(name: string): void;
  readonly style: {
    getPropertyValue(property: string): string;
    getPropertyPriority(property: string): string;
    setProperty(property: string, value: string, priority?: string): void;
    removeProperty(property: string): string;
  };
}

const THEME_ATTRIBUTE = "data-theme";

interface InlineProperty {
  property: string;
  value: string;
  priority: string;
}

// Writes the palette onto root (data-theme and the 30 token properties, in token order) and
// returns a function that puts back exactly what was there before: the old attribute and each
// property's old inline value and priority, removing whatever was absent.
export function applyTheme(root: ThemeRoot, theme: ThemePalette): () => void {
  const oldTheme = root.getAttribute(THEME_ATTRIBUTE);
  const oldProperties: InlineProperty[] = TOKEN_NAMES.map((name) => {
    const property = tokenProperty(name);
    return {
      property,
      value: root.style.getPropertyValue(property),
      priority: root.style.getPropertyPriority(property),
    };
  });

  root.setAttribute(THEME_ATTRIBUTE, theme.id);
  for (const name of TOKEN_NAMES) {
    root.style.setProperty(tokenProperty(name), theme.tokens[name]);
  }

  return () => {
    if (oldTheme === null) {
      root.removeAttribute(THEME_ATTRIBUTE);
    } else {
      root.setAttribute(THEME_ATTRIBUTE, oldTheme);
    }
    for (const { property, value, priority } of oldProperties) {
      if (value === "") {
        root.style.removeProperty(property);
      } else {
        root.style.setProperty(property, value, priority);
      }
    }
  };
}
