import { defineConfig } from "@playwright/test";

// One worker: the machine is shared, and each test already starts its own browser.
export default defineConfig({
  testDir: "e2e",
  testMatch: "*.spec.ts",
  workers: 1,
  fullyParallel: false,
  retries: 0,
  timeout: 30_000,
  expect: { timeout: 5_000 },
  reporter: [["list"]],
  outputDir: "../test-artifacts/playwright-output",
});
