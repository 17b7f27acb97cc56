// The lint's import boundaries, tried on imports written into files of each layer: a setting
// that stopped resolving the imports would otherwise pass everything unseen.
import { ESLint } from "eslint";
import { existsSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";

const FRONTEND = path.resolve(__dirname, "../..");
const eslint = new ESLint({ cwd: FRONTEND });

// Each case names a module that exists, so a move cannot turn a case into an unresolved import
// that no rule looks at.
function resolves(file: string, from: string): boolean {
  const target = path.resolve(FRONTEND, "src", path.dirname(file), from);
  return [".ts", ".tsx", "/index.ts"].some((ending) => existsSync(target + ending));
}

async function boundaryErrors(file: string, from: string): Promise<number> {
  expect(resolves(file, from), `${from} from ${file}`).toBe(true);
  const code = `export * from "${from}";\n`;
  const [result] = await eslint.lintText(code, { filePath: path.join(FRONTEND, "src", file) });
  return result.messages.filter((message) => message.ruleId?.startsWith("boundaries/")).length;
}

describe("import boundaries", () => {
  it.each([
    ["foundation/dialog/x.ts", "../../customers"],
    ["foundation/bridge/x.ts", "../../products"],
    ["foundation/storage/x.ts", "../../app/installFeatures"],
    ["foundation/shell/x.ts", "../settings/settingsModel"],
    ["foundation/settings/x.ts", "../shell/destinations"],
    ["customers/x.ts", "../documents/model/tools"],
    ["customers/x.ts", "../app/installFeatures"],
    ["documents/x.ts", "../products/api/productCalls"],
    ["workspaces/home/x.ts", "../orders/orderList"],
    ["documents/x.ts", "../customers/testing/customer"],
    ["documents/x.ts", "../products/model/demoProducts"],
    ["workspaces/products/x.ts", "../../products/api/types"],
    ["app/x.ts", "../products/api/productCalls"],
    ["app/x.ts", "../customers/components/CustomerWorkspace"],
    ["app/x.ts", "../workspaces/home/HomePage"],
    ["app/x.test.ts", "../customers/model/demoCustomers"],
  ])("%s may not import %s", async (file, from) => {
    expect(await boundaryErrors(file, from)).toBe(1);
  }, 30_000);

  it.each([
    ["foundation/shell/x.ts", "../brand/BrandProvider"],
    ["customers/x.ts", "../foundation/bridge"],
    ["customers/x.ts", "./api/customerCalls"],
    ["documents/x.ts", "../customers"],
    ["documents/x.ts", "../products"],
    ["workspaces/orders/x.ts", "../../customers"],
    ["documents/x.test.ts", "../customers/testing/customer"],
    ["customers/x.ts", "./model/vocabularies"],
    ["workspaces/products/x.ts", "../../products"],
    ["workspaces/home/x.ts", "../../foundation/calendar/localCalendar"],
    ["app/x.ts", "../customers"],
    ["app/x.ts", "../workspaces/home"],
    ["app/x.test.ts", "../customers/testing/customer"],
  ])("%s may import %s", async (file, from) => {
    expect(await boundaryErrors(file, from)).toBe(0);
  }, 30_000);
});
