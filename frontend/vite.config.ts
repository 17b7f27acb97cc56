/// <reference types="vitest/config" />
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// The output is embedded into the executable and served from its own origin, so it must be
// self-contained: no inline scripts (the content security policy forbids them) and no
// module preload polyfill.
export default defineConfig({
  base: "/",
  plugins: [react()],
  build: {
    outDir: "dist",
    assetsDir: "assets",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    // ExcelJS (about 900 kB) is a chunk of its own, fetched on the first export only.
    chunkSizeWarningLimit: 1000,
  },
  test: {
    environment: "node",
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    // Cases that load pdfmake, ExcelJS or the CJK font take seconds on a busy 2-core machine.
    testTimeout: 30_000,
  },
});
