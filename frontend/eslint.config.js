// The interface's layers, checked on every import: foundation/ knows nothing of the features
// or the application (and its shell and settings know nothing of each other); a feature uses
// the foundation and, of another feature, only what that feature's index.ts shares, its tests
// also the other feature's testing/ helpers; app/ likewise reaches a feature only through its
// index.ts (and testing/ in tests), so every feature's inside can change behind its door.
import js from "@eslint/js";
import boundaries from "eslint-plugin-boundaries";
import tseslint from "typescript-eslint";

const feature = { type: "feature" };

export default tseslint.config(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    rules: {
      // A leading underscore marks what is left out on purpose.
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
    },
  },
  {
    // Playwright reads a fixture's dependencies from its first parameter: `{}` means none.
    files: ["e2e/**/*.ts"],
    rules: { "no-empty-pattern": "off" },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    // The entry point only starts the application.
    ignores: ["src/main.tsx"],
    plugins: { boundaries },
    settings: {
      "import/resolver": { node: { extensions: [".ts", ".tsx", ".js"] } },
      "boundaries/elements": [
        { type: "app", pattern: "src/app" },
        { type: "foundation", pattern: "src/foundation/*", capture: ["part"] },
        { type: "feature", pattern: "src/workspaces/*", capture: ["feature"] },
        { type: "feature", pattern: "src/*", capture: ["feature"] },
      ],
      "boundaries/files": [{ pattern: "**/*.test.{ts,tsx}", category: "test" }],
    },
    rules: {
      "boundaries/no-unknown-files": 2,
      "boundaries/dependencies": [
        2,
        {
          default: "disallow",
          policies: [
            {
              from: { element: { types: ["app", "foundation", "feature"] } },
              allow: { to: { element: { type: "foundation" } } },
            },
            {
              from: { element: { type: "app" } },
              allow: { to: { element: { type: "app" } } },
            },
            {
              from: { element: { type: "foundation", captured: { part: "shell" } } },
              disallow: { to: { element: { type: "foundation", captured: { part: "settings" } } } },
            },
            {
              from: { element: { type: "foundation", captured: { part: "settings" } } },
              disallow: { to: { element: { type: "foundation", captured: { part: "shell" } } } },
            },
            {
              from: { element: { types: ["app", "feature"] } },
              allow: { to: { element: { ...feature, fileInternalPath: "index.ts" } } },
            },
            {
              from: { element: { types: ["app", "feature"] }, file: { categories: "test" } },
              allow: { to: { element: { ...feature, fileInternalPath: "testing/**" } } },
            },
          ],
        },
      ],
    },
  },
);
