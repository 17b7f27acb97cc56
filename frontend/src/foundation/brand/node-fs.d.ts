// The one piece of Node's file API the style sheet test needs; the project carries no Node
// type package. Vitest's CSS handling blanks `?raw` imports of style sheets, so the test
// reads the file itself.
declare module "node:fs" {
  export function readFileSync(path: URL, encoding: "utf8"): string;
}
