// Every message a dialog raises shows inside that dialog, where the user looks: next to the
// field it concerns (described-by and marked invalid) or at the dialog's foot, as an alert.
// Against the real host in serve mode; a refused call is the host's own answer format.
import path from "node:path";
import type { Locator, Page } from "@playwright/test";

import { blankCustomer } from "../src/customers/api/blankCustomer";
import { callHost, openDocumentTools } from "./documentToolSteps";
import { customerRow, openCustomerBook, search } from "./customerSteps";
import { openDocumentWindow } from "./documentSteps";
import { ARTIFACTS_DIR, expect, test, type ServedHost } from "./fixtures";
import { rail } from "./screens";
import { useTheme } from "./workspaceShots";

// One customer with a bound order, made afresh for every case.
interface Seed {
  company: string;
  orderNumber: string;
}

let serial = 0;

async function seed(host: ServedHost): Promise<Seed> {
  serial += 1;
  const stem = `${Date.now().toString(36)}${serial}`;
  const company = `Dialog Message ${stem}`;
  const orderNumber = `PO-DM-${stem}`;
  await callHost(host, "SaveCustomerContact", [{ ...blankCustomer(`c-dm-${stem}`), company, contactName: "Mira" }]);
  const order = await callHost<{ id: string }>(host, "SaveOrder", [
    { id: "", orderNumber, status: "待确认", amount: 0, currency: "USD", customerId: "", customerName: "", customerSnapshot: "", payload: "{}", createdAt: "", updatedAt: "" },
  ]);
  await callHost(host, "BindOrderCustomer", [order.id, `c-dm-${stem}`]);
  return { company, orderNumber };
}

function refuse(page: Page, host: ServedHost, operation: string, error: string) {
  return page.route(`${host.origin}/api/${operation}`, (route) =>
    route.fulfill({ status: 422, contentType: "application/json", body: JSON.stringify({ error }) }),
  );
}

async function openOrders(page: Page, host: ServedHost): Promise<void> {
  await openDocumentTools(page, host);
  await page.getByRole("tab", { name: "订单管理" }).click();
  await expect(page.getByRole("table", { name: "订单管理列表" })).toBeVisible();
}

function orderRow(page: Page, number: string): Locator {
  return page
    .getByRole("table", { name: "订单管理列表" })
    .getByRole("row")
    .filter({ has: page.getByRole("cell", { name: number, exact: true }) });
}

async function openCustomer(page: Page, host: ServedHost, company: string): Promise<void> {
  await page.goto(host.url);
  await openCustomerBook(page);
  await search(page, company);
  await customerRow(page, company).getByRole("link", { name: company }).click();
  await expect(page.getByRole("heading", { level: 1, name: company })).toBeVisible();
}

interface MessageCase {
  title: string;
  dialog: string;
  // Opens the dialog (anything refused is set up here, before the page loads).
  open: (page: Page, host: ServedHost, seeded: Seed) => Promise<void>;
  // Raises the message inside the open dialog.
  raise: (dialog: Locator, page: Page, host: ServedHost, seeded: Seed) => Promise<void>;
  message: string | RegExp;
  // The label of the field the message is about; none for a whole-form or host message.
  field?: string;
}

const UPDATE_FOUND = {
  currentVersion: "0.3.7",
  latestVersion: "0.4.0",
  available: true,
  mandatory: false,
  publishedAt: "2026-12-01T08:00:00Z",
  downloadSize: 1048576,
  releaseNotes: ["修复单据导出"],
  packageManaged: false,
};

const save = (name: string) => async (dialog: Locator) => {
  await dialog.getByRole("button", { name, exact: true }).click();
};

const cases: MessageCase[] = [
  {
    title: "a new order without a number",
    dialog: "新建订单",
    open: async (page, host) => {
      await openOrders(page, host);
      await page.getByRole("button", { name: "新建订单" }).click();
    },
    raise: async (dialog) => {
      await dialog.getByLabel("订单编号").fill("   ");
      await save("保存订单")(dialog);
    },
    message: "请填写订单编号",
    field: "订单编号",
  },
  {
    title: "an order save the host refuses",
    dialog: "编辑订单",
    open: async (page, host, seeded) => {
      await refuse(page, host, "SaveOrder", "save order: database is locked");
      await openOrders(page, host);
      await orderRow(page, seeded.orderNumber).getByRole("button", { name: "编辑订单" }).click();
    },
    raise: save("保存订单"),
    message: "save order: database is locked",
  },
  {
    title: "a customer list the binding dialog cannot read",
    dialog: "更换订单客户",
    open: async (page, host, seeded) => {
      await openOrders(page, host);
      await refuse(page, host, "ListCustomers", "open customer database: disk I/O error");
      await orderRow(page, seeded.orderNumber).getByRole("button", { name: "更换客户" }).click();
    },
    raise: async () => undefined,
    message: "客户列表加载失败",
  },
  {
    title: "a binding to a customer deleted meanwhile",
    dialog: "更换订单客户",
    open: async (page, host, seeded) => {
      await openOrders(page, host);
      await orderRow(page, seeded.orderNumber).getByRole("button", { name: "更换客户" }).click();
    },
    raise: async (dialog, page, host, seeded) => {
      await dialog.getByRole("combobox", { name: "搜索要绑定的客户" }).fill(seeded.company);
      await page.keyboard.press("Enter");
      const customers = await callHost<{ id: string; company: string }[]>(host, "ListCustomers", []);
      await callHost(host, "DeleteCustomer", [customers.find((c) => c.company === seeded.company)!.id]);
      await save("确认绑定")(dialog);
    },
    message: "customer not found",
  },
  {
    title: "a release the host refuses",
    dialog: "解除客户绑定",
    open: async (page, host, seeded) => {
      await refuse(page, host, "UnbindOrderCustomer", "order not found");
      await openOrders(page, host);
      await orderRow(page, seeded.orderNumber).getByRole("button", { name: "解除绑定" }).click();
    },
    raise: save("确认解除"),
    message: "order not found",
  },
  {
    title: "a new customer without a company",
    dialog: "手动新建客户",
    open: async (page, host) => {
      await page.goto(host.url);
      await openCustomerBook(page);
      await page.getByRole("button", { name: "手动新建" }).click();
    },
    raise: save("保存联系方式"),
    message: "请填写公司名称",
    field: "公司名称",
  },
  {
    title: "a contact save the host refuses",
    dialog: "编辑联系方式",
    open: async (page, host, seeded) => {
      await refuse(page, host, "SaveCustomerContact", "save customer: database is locked");
      await openCustomer(page, host, seeded.company);
      await page.getByRole("button", { name: "编辑联系方式" }).click();
    },
    raise: save("保存联系方式"),
    message: "联系方式保存失败，请重试",
  },
  {
    title: "a communication without content",
    dialog: "记录沟通",
    open: async (page, host, seeded) => {
      await openCustomer(page, host, seeded.company);
      await page.getByRole("button", { name: "手动记录沟通" }).click();
    },
    raise: save("保存沟通记录"),
    message: "请填写本次沟通内容",
    field: "沟通内容",
  },
  {
    title: "a follow-up phrase without a time",
    dialog: "设置跟进时间及备注",
    open: async (page, host, seeded) => {
      await page.goto(host.url);
      await openCustomerBook(page);
      await search(page, seeded.company);
      await customerRow(page, seeded.company).getByRole("button", { name: `设置 ${seeded.company} 跟进时间及备注` }).click();
    },
    raise: async (dialog) => {
      await dialog.getByLabel("直接输入跟进时间").fill("中午12点");
      await save("保存")(dialog);
    },
    message: "没有识别到有效的跟进时间，请重新输入或选择日期",
    field: "直接输入跟进时间",
  },
  {
    title: "a business status save the host refuses",
    dialog: "编辑业务状态",
    open: async (page, host, seeded) => {
      await refuse(page, host, "SaveCustomerWorkflowRecord", "save customer: database is locked");
      await openCustomer(page, host, seeded.company);
      await page.getByRole("button", { name: "编辑业务状态" }).click();
    },
    raise: save("保存业务状态"),
    message: "业务状态保存失败，请重试",
  },
  {
    title: "an AI customer intake without an AI key",
    dialog: "AI 智能录入客户",
    open: async (page, host) => {
      await page.goto(host.url);
      await openCustomerBook(page);
      await page.getByRole("button", { name: "AI 智能录入" }).click();
    },
    raise: async (dialog) => {
      await dialog.getByLabel("粘贴客户原始内容").fill("Camila, 800 folding chairs, CIF San Antonio");
      await save("开始分析")(dialog);
    },
    message: /未配置 DeepSeek Key/,
  },
  {
    title: "an AI fill of the document editor without an AI key",
    dialog: "AI 一键识别/填写",
    open: async (page, host) => {
      await openDocumentWindow(page, host, { documentTool: "quotation" });
      await page.getByRole("button", { name: "AI 一键识别/填写" }).click();
    },
    raise: async (dialog) => {
      await dialog.getByLabel("粘贴原始内容").fill("800 folding chairs, CIF San Antonio");
      await save("开始识别")(dialog);
    },
    message: /未配置 DeepSeek Key/,
  },
  {
    title: "an update download the host refuses",
    dialog: "发现新版本 0.4.0",
    open: async (page, host) => {
      await page.route(`${host.origin}/api/CheckForUpdates`, (route) =>
        route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(UPDATE_FOUND) }),
      );
      await refuse(page, host, "DownloadUpdate", "download update: connection refused");
      await page.goto(host.url);
    },
    raise: save("立即更新"),
    message: "download update: connection refused",
  },
];

// The alert is the dialog's own, drawn on top (not behind the backdrop), and the page behind
// does not carry the message instead.
async function expectShownInside(page: Page, alert: Locator, message: string | RegExp) {
  await expect(alert).toBeVisible();
  const onTop = await alert.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return hit !== null && element.contains(hit);
  });
  expect(onTop).toBe(true);
  await expect(page.getByText(message)).toHaveCount(1);
}

test.describe("dialog messages (serve mode)", () => {
  test.describe.configure({ timeout: 60_000 });

  for (const [index, item] of cases.entries()) {
    test(`${item.title}: the message shows inside the dialog`, async ({ page, served }) => {
      const seeded = await seed(served);
      await item.open(page, served, seeded);
      const dialog = page.getByRole("dialog", { name: item.dialog });
      await expect(dialog).toBeVisible();
      await item.raise(dialog, page, served, seeded);
      const alert = dialog.getByRole("alert");
      await expect(alert).toHaveText(item.message);
      await expectShownInside(page, alert, item.message);
      await dialog.screenshot({ path: path.join(ARTIFACTS_DIR, `dialog-message-${index + 1}.png`) });
      if (item.field) {
        const field = dialog.getByLabel(item.field, { exact: true });
        await expect(field).toHaveAttribute("aria-invalid", "true");
        await expect(field).toHaveAccessibleDescription(item.message);
      }
      await expect(dialog).toBeVisible();
    });
  }

  // A dark and a light palette, as the user would see the message.
  for (const themeId of ["graphite-green", "bright-blue"]) {
    test(`an order without a number, seen in the ${themeId} theme`, async ({ page, served }) => {
      await page.goto(served.url);
      await useTheme(page, themeId);
      await rail(page).getByRole("button", { name: "订单单据", exact: true }).click();
      await page.getByRole("tab", { name: "订单管理" }).click();
      await page.getByRole("button", { name: "新建订单" }).click();
      const dialog = page.getByRole("dialog", { name: "新建订单" });
      await dialog.getByRole("button", { name: "保存订单" }).click();
      await expect(page.getByText("请填写订单编号")).toBeVisible();
      await page.screenshot({ path: path.join(ARTIFACTS_DIR, `dialog-message-order-number-${themeId}.png`) });
      await expect(dialog.getByRole("alert")).toHaveText("请填写订单编号");
      await expect(dialog.getByLabel("订单编号")).toHaveAccessibleDescription("请填写订单编号");
    });
  }
});
