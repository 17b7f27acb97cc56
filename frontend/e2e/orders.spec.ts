// The orders workspace against the real host in serve mode: every change to an order and its
// customer binding is read back from the host after a restart.
import path from "node:path";
import type { Locator, Page } from "@playwright/test";

import { blankCustomer } from "../src/customers/api/blankCustomer";
import type { CustomerRecord } from "../src/customers/api/types";
import { newOrder } from "../src/workspaces/orders/orderList";
import { callHost, openDocumentTools } from "./documentToolSteps";
import { CUSTOMERS_KEY } from "../src/foundation/storage/keys";
import { ARTIFACTS_DIR, expect, startServedHost, test, type RunningHost } from "./fixtures";
import { rail } from "./screens";
import { slowCalls } from "./slowHost";

const customers: Partial<CustomerRecord>[] = [
  { id: "c-gulf", company: "Gulf Traders", contactName: "Omar", whatsapp: "+86 138-0013 8000" },
  { id: "c-larkspur", company: "Larkspur Home", contactName: "Lena", email: "lena@larkspur.example" },
  { id: "c-larkspur-2", company: "Larkspur Home Outlet", contactName: "Tom" },
];

async function seedCustomers(host: RunningHost): Promise<void> {
  for (const fields of customers) {
    await callHost(host, "SaveCustomerContact", [{ ...blankCustomer(fields.id!), ...fields }]);
  }
}

async function openOrdersTab(page: Page): Promise<void> {
  await page.getByRole("tab", { name: "订单管理" }).click();
  await expect(orderTable(page)).toBeVisible();
}

function orderTable(page: Page): Locator {
  return page.getByRole("table", { name: "订单管理列表" });
}

function orderRow(page: Page, number: string): Locator {
  return orderTable(page)
    .getByRole("row")
    .filter({ has: page.getByRole("cell", { name: number, exact: true }) });
}

function notice(page: Page): Locator {
  return page.locator(".orders-notice");
}

async function focusIsInside(dialog: Locator): Promise<boolean> {
  return dialog.evaluate((element) => element.contains(document.activeElement));
}

// Where the orders live between the steps: the real host, stopped and started again between
// them, or the browser's storage behind the page, reloaded between them.
interface Backend {
  open: (page: Page) => Promise<void>;
  // Ends the current session; the next open starts a new one on the same data.
  restart: () => Promise<void>;
}

async function journey(page: Page, backend: Backend, shotPrefix: string): Promise<void> {
  const steps: (() => Promise<void>)[] = [
    async () => {
              await backend.open(page);
        await expect(orderTable(page)).toContainText("暂无订单记录");

        const create = page.getByRole("button", { name: "新建订单" });
        await create.click();
        const form = page.getByRole("dialog", { name: "新建订单" });
        await expect(form.getByLabel("订单编号")).toBeFocused();
        await form.getByLabel("订单编号").fill("   ");
        await form.getByRole("button", { name: "保存订单" }).click();
        await expect(form.getByRole("alert")).toHaveText("请填写订单编号");
        await expect(form.getByLabel("订单编号")).toHaveAccessibleDescription("请填写订单编号");
        await expect(notice(page)).toHaveText("");
        await expect(form).toBeVisible();

        await form.getByLabel("订单编号").fill(" PO-7788 ");
        await form.getByLabel("订单状态").selectOption("生产中");
        await form.getByLabel("订单金额").fill("12345.6");
        await form.getByLabel("订单币种").selectOption("EUR");
        // Tab from the last control comes round to the first: focus never leaves the dialog.
        await form.getByRole("button", { name: "保存订单" }).focus();
        await page.keyboard.press("Tab");
        expect(await focusIsInside(form)).toBe(true);
        await form.getByRole("button", { name: "保存订单" }).click();
        await expect(form).toHaveCount(0);
        await expect(notice(page)).toHaveText("订单已保存");
        await expect(create).toBeFocused();
        await expect(orderRow(page, "PO-7788")).toContainText("EUR 12,345.6");
        await expect(orderRow(page, "PO-7788")).toContainText("未绑定");
    },
    async () => {
        await backend.open(page);
        const row = orderRow(page, "PO-7788");
        await expect(row).toContainText("生产中");
        const bind = row.getByRole("button", { name: "绑定客户" });
        await bind.click();
        const binding = page.getByRole("dialog", { name: "绑定订单客户" });
        const field = binding.getByRole("combobox", { name: "搜索要绑定的客户" });
        await expect(field).toBeFocused();
        await page.keyboard.press("Escape");
        await expect(binding).toHaveCount(0);
        await expect(bind).toBeFocused();

        await bind.click();
        await expect(binding.getByRole("button", { name: "确认绑定" })).toBeDisabled();
        // Digits typed with spaces find the number stored behind a country code.
        await field.fill("138 0013");
        await expect(field).toHaveAttribute("aria-expanded", "true");
        const options = binding.getByRole("option");
        await expect(options).toHaveCount(1);
        await expect(options.first()).toContainText("Omar · ");
        await expect(field).toHaveAttribute("aria-activedescendant", (await options.first().getAttribute("id"))!);
        await page.keyboard.press("Enter");
        await expect(field).toHaveValue("Gulf Traders");
        await expect(field).toHaveAttribute("aria-expanded", "false");
        await expect(binding).toContainText("将绑定到：Gulf Traders");
        await binding.getByRole("button", { name: "确认绑定" }).click();
        await expect(binding).toHaveCount(0);
        await expect(notice(page)).toHaveText("订单已绑定客户");
        await expect(row).toContainText("Gulf Traders");
    },
    async () => {
        await backend.open(page);
        const row = orderRow(page, "PO-7788");
        await expect(row).toContainText("Gulf Traders");
        await row.getByRole("button", { name: "更换客户" }).click();
        const binding = page.getByRole("dialog", { name: "更换订单客户" });
        const field = binding.getByRole("combobox", { name: "搜索要绑定的客户" });
        await expect(field).toHaveValue("");
        await field.fill("larkspur home");
        const options = binding.getByRole("option");
        // Equal before starts-with; arrows cycle round the list.
        await expect(options).toHaveText([/^Larkspur Home(?!\s*Outlet)/, /^Larkspur Home Outlet/]);
        await page.keyboard.press("ArrowUp");
        await expect(field).toHaveAttribute("aria-activedescendant", (await options.nth(1).getAttribute("id"))!);
        await page.keyboard.press("ArrowDown");
        await expect(field).toHaveAttribute("aria-activedescendant", (await options.nth(0).getAttribute("id"))!);
        // A click chooses without taking focus from the field.
        await options.nth(0).click();
        await expect(field).toBeFocused();
        await expect(binding).toContainText("将绑定到：Larkspur Home");
        // Typing again drops the choice.
        await field.fill("larkspur");
        await expect(binding.getByRole("button", { name: "确认绑定" })).toBeDisabled();
        await options.nth(0).click();
        await binding.getByRole("button", { name: "确认绑定" }).click();
        await expect(notice(page)).toHaveText("订单客户已更换");
        await expect(row).toContainText("Larkspur Home");
    },
    async () => {
        await backend.open(page);
        const row = orderRow(page, "PO-7788");
        await expect(row.getByRole("cell").nth(1)).toHaveText("Larkspur Home");
        await page.getByRole("searchbox", { name: "搜索订单" }).fill("larkspur");
        await expect(orderTable(page).getByRole("row")).toHaveCount(2);
        await row.getByRole("button", { name: "解除绑定" }).click();
        const release = page.getByRole("dialog", { name: "解除客户绑定" });
        await expect(release).toContainText("订单 PO-7788 将不再归属于 Larkspur Home，订单本身不会删除。");
        await expect(release.getByRole("button", { name: "取消" })).toBeFocused();
        await page.screenshot({ path: path.join(ARTIFACTS_DIR, `${shotPrefix}-unbind.png`) });
        await release.getByRole("button", { name: "确认解除" }).click();
        await expect(notice(page)).toHaveText("订单已解除客户绑定");
        // The row left the search's results, so focus falls back to the search field.
        await expect(page.getByRole("searchbox", { name: "搜索订单" })).toBeFocused();
    },
    async () => {
        await backend.open(page);
        const row = orderRow(page, "PO-7788");
        await expect(row.getByRole("cell").nth(1)).toHaveText("未绑定");
        await expect(row.getByRole("button", { name: "绑定客户" })).toBeVisible();
        await expect(row.getByRole("button", { name: "解除绑定" })).toHaveCount(0);
        await page.screenshot({ path: path.join(ARTIFACTS_DIR, `${shotPrefix}-table.png`) });
    },
  ];
  for (const [i, step] of steps.entries()) {
    if (i > 0) await backend.restart();
    await step();
  }
}

test("serve mode: an order is created, bound, rebound and unbound, each change surviving a restart", async ({ page }) => {
  test.setTimeout(120_000);
  let host: RunningHost = await startServedHost();
  const root = host.root;
  try {
    await seedCustomers(host);
    await journey(
      page,
      {
        open: async (p) => {
          await openDocumentTools(p, host);
          await openOrdersTab(p);
        },
        restart: async () => {
          expect(await host.stop()).toBe(0);
          host = await startServedHost({}, root);
        },
      },
      "orders-serve",
    );
  } finally {
    await host.stop();
    host.removeData();
  }
});

test("browser mode: the same journey keeps orders in the browser's storage", async ({ page, previewUrl }) => {
  test.setTimeout(120_000);
  await page.goto(previewUrl);
  await page.evaluate(
    ([key, records]) => localStorage.setItem(key, JSON.stringify({ version: 3, customers: records })),
    [CUSTOMERS_KEY, customers.map((fields) => ({ ...blankCustomer(fields.id!), ...fields }))] as const,
  );
  await journey(
    page,
    {
      open: async (p) => {
        await p.goto(previewUrl);
        await rail(p).getByRole("button", { name: "订单单据", exact: true }).click();
        await openOrdersTab(p);
      },
      restart: async () => {},
    },
    "orders-browser",
  );
});

test("browser mode: a failed bind keeps the dialog and its choice", async ({ page, previewUrl }) => {
  await page.goto(previewUrl);
  await page.evaluate(
    ([key, records]) => localStorage.setItem(key, JSON.stringify({ version: 3, customers: records })),
    [CUSTOMERS_KEY, customers.map((fields) => ({ ...blankCustomer(fields.id!), ...fields }))] as const,
  );
  await page.goto(previewUrl);
  await rail(page).getByRole("button", { name: "订单单据", exact: true }).click();
  await openOrdersTab(page);
  await page.getByRole("button", { name: "新建订单" }).click();
  await page.getByRole("dialog", { name: "新建订单" }).getByLabel("订单编号").fill("PO-1");
  await page.getByRole("button", { name: "保存订单" }).click();
  await orderRow(page, "PO-1").getByRole("button", { name: "绑定客户" }).click();
  const binding = page.getByRole("dialog", { name: "绑定订单客户" });
  await binding.getByRole("combobox", { name: "搜索要绑定的客户" }).fill("gulf");
  await page.keyboard.press("Enter");
  // The customer disappears from the book before the binding is confirmed.
  await page.evaluate((key) => localStorage.setItem(key, JSON.stringify({ version: 3, customers: [] })), CUSTOMERS_KEY);
  await binding.getByRole("button", { name: "确认绑定" }).click();
  await expect(binding.getByRole("alert")).toHaveText("未找到要绑定的客户");
  await expect(notice(page)).toHaveText("订单已保存");
  await expect(binding).toContainText("将绑定到：Gulf Traders");
  await expect(binding.getByRole("button", { name: "确认绑定" })).toBeEnabled();
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "orders-bind-failed.png") });
  await expect(orderRow(page, "PO-1").getByRole("cell").nth(1)).toHaveText("未绑定");
});

test("serve mode: an order saved while the list is still on its way stays in the list", async ({ page }) => {
  const host = await startServedHost();
  try {
    await callHost(host, "SaveOrder", [{ ...newOrder(), orderNumber: "PO-EARLIER" }]);
    const slow = await slowCalls(page, host.origin, "ListOrders", { delayMs: 2500 });
    await openDocumentTools(page, host);
    await openOrdersTab(page);
    await page.getByRole("button", { name: "新建订单" }).click();
    const form = page.getByRole("dialog", { name: "新建订单" });
    await form.getByLabel("订单编号").fill("PO-MEANWHILE");
    await form.getByRole("button", { name: "保存订单" }).click();
    await expect(notice(page)).toHaveText("订单已保存");
    // The race is on: the list asked for on opening has not been answered yet.
    expect(slow.heldBack()).toBe(true);
    await slow.answered(1);
    await expect(orderRow(page, "PO-EARLIER")).toBeVisible();
    await expect(orderRow(page, "PO-MEANWHILE")).toBeVisible();
  } finally {
    await host.stop();
    host.removeData();
  }
});
