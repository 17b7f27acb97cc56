// The home dashboard against the real host in serve mode, with an exchange-rate provider on
// loopback that the test starts and stops.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { existsSync, rmSync } from "node:fs";
import path from "node:path";
import type { Page } from "@playwright/test";

import { dialog } from "./customerSteps";
import { expect, startServedHost, test, type ServedHost } from "./fixtures";
import { expectShellReady, rail, storedValue } from "./screens";
import { slowCalls } from "./slowHost";
import { shot, SHOT_THEMES, useTheme } from "./workspaceShots";

// Units per yuan, chosen so that yuan per unit reads evenly: 8, 10, 12.5 and 2.
const PROVIDER_RATES = { USD: 0.125, EUR: 0.1, GBP: 0.08, AED: 0.5 };

interface Provider {
  origin: string;
  requests: () => number;
  stop: () => Promise<void>;
}

async function startProvider(): Promise<Provider> {
  let requests = 0;
  const server: Server = createServer((request, response) => {
    requests += 1;
    const ok = request.url === "/latest?base=CNY&currencies=USD,EUR,GBP,AED";
    response.writeHead(ok ? 200 : 404, { "Content-Type": "application/json" });
    response.end(JSON.stringify({ success: true, timestamp: 1_765_785_600, base: "CNY", rates: PROVIDER_RATES }));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    requests: () => requests,
    stop: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

async function openHome(page: Page, served: ServedHost): Promise<void> {
  await page.goto(served.url);
  await expectShellReady(page, "塔文盒子");
  await expect(page.getByRole("group", { name: "世界时间" })).toBeVisible();
}

const rates = (page: Page) => page.getByRole("region", { name: "今日汇率" });
const marker = (page: Page) => rates(page).locator(".rate-marker[role=status]");
const rateOf = (page: Page, code: string) => rates(page).locator(".rate-row").filter({ hasText: `${code} / CNY` }).locator("dd");
const followUps = (page: Page) => page.getByRole("region", { name: "客户跟进" });

// The page's tomorrow as a date field takes it.
function tomorrowOnPage(page: Page): Promise<string> {
  return page.evaluate(() => {
    const day = new Date();
    day.setDate(day.getDate() + 1);
    const two = (n: number) => String(n).padStart(2, "0");
    return `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}`;
  });
}

test.describe("home dashboard", () => {
  test("shows live rates, then the cache, then the last rates when nothing answers", async ({ page }) => {
    const provider = await startProvider();
    const host = await startServedHost({ TARNWICK_FX_BASE_URL: provider.origin });
    try {
      await openHome(page, host);
      await expect(marker(page)).toContainText("实时数据");
      await expect(rateOf(page, "USD")).toHaveText("8.0000");
      await expect(rateOf(page, "GBP")).toHaveText("12.5000");
      await expect(marker(page)).toContainText(/\d\d:\d\d/);
      await expect(rates(page).getByLabel("换算结果")).toHaveText("800.00 CNY");
      await rates(page).getByLabel("原始币种").selectOption("EUR");
      await rates(page).getByLabel("目标币种").selectOption("USD");
      await expect(rates(page).getByLabel("换算结果")).toHaveText("125.00 USD");

      await provider.stop();
      await rates(page).getByRole("button", { name: "刷新实时汇率" }).click();
      await expect(marker(page)).toContainText("缓存数据");
      await expect(rateOf(page, "USD")).toHaveText("8.0000");

      // Without the cache the host has nothing to give: the page keeps the rates it has.
      const cache = path.join(host.root, "cache", "TarnwickBox", "exchange-rates.json");
      expect(existsSync(cache)).toBe(true);
      rmSync(cache);
      await rates(page).getByRole("button", { name: "刷新实时汇率" }).click();
      await expect(marker(page)).toContainText("暂时不可用");
      await expect(rateOf(page, "USD")).toHaveText("8.0000");
      await expect(rateOf(page, "AED")).toHaveText("2.0000");
      await expect(rates(page).getByLabel("换算结果")).toHaveText("汇率暂不可用");
    } finally {
      await host.stop();
      host.removeData();
      await provider.stop().catch(() => undefined);
    }
  });

  test("stops asking for rates once the page is left", async ({ page }) => {
    const provider = await startProvider();
    const host = await startServedHost({ TARNWICK_FX_BASE_URL: provider.origin });
    try {
      await page.clock.install();
      await openHome(page, host);
      await expect(marker(page)).toContainText("实时数据");
      const opened = provider.requests();
      await page.clock.fastForward(600_000);
      await expect.poll(provider.requests).toBe(opened + 1);
      await rail(page).getByRole("button", { name: "备忘录", exact: true }).click();
      await page.clock.fastForward(1_800_000);
      // Give a stray request time to arrive before counting.
      await page.waitForTimeout(300);
      expect(provider.requests()).toBe(opened + 1);
    } finally {
      await host.stop();
      host.removeData();
      await provider.stop();
    }
  });

  test("completing a follow-up saves its labels in the host", async ({ page, served }) => {
    await openHome(page, served);
    const first = followUps(page).getByRole("button", { name: /^完成跟进 / }).first();
    await expect(first).toBeVisible();
    const company = (await first.getAttribute("aria-label"))!.replace("完成跟进 ", "");
    const tomorrow = await tomorrowOnPage(page);
    await followUps(page).getByLabel(`设置 ${company} 下次跟进日期`).fill(tomorrow);
    await first.click();
    await expect(followUps(page).getByRole("button", { name: `完成跟进 ${company}` })).toHaveCount(0);

    const saved = await page.evaluate(async (name) => {
      const list = (await window.tarnwickHost!.ListCustomers!()) as Array<Record<string, string>>;
      return list.find((c) => c.company === name);
    }, company);
    expect(saved).toMatchObject({ followUpPriority: "正常跟进", lastContactLabel: "今天", nextFollowUpLabel: "明天" });
  });

  test("a follow-up still being saved stays disabled while another one is completed", async ({ page, served }) => {
    const slow = await slowCalls(page, served.origin, "SaveCustomerAIRecord", { delayMs: 1500 });
    await openHome(page, served);
    const buttons = followUps(page).getByRole("button", { name: /^完成跟进 / });
    await expect(buttons.nth(1)).toBeVisible();
    const [first, second] = await Promise.all([0, 1].map((i) => buttons.nth(i).getAttribute("aria-label")));
    const tomorrow = await tomorrowOnPage(page);
    for (const name of [first!, second!]) {
      await followUps(page).getByLabel(`设置 ${name.replace("完成跟进 ", "")} 下次跟进日期`).fill(tomorrow);
    }
    const firstButton = followUps(page).getByRole("button", { name: first!, exact: true });
    await firstButton.click();
    await expect(firstButton).toBeDisabled();
    await followUps(page).getByRole("button", { name: second!, exact: true }).click();
    // The second completion is answered at once; the first one's button waits for its own answer.
    await expect(followUps(page).getByRole("button", { name: second!, exact: true })).toHaveCount(0);
    expect(slow.heldBack()).toBe(true);
    expect(await firstButton.isDisabled()).toBe(true);
    await slow.answered(1);
    expect(slow.reached).toHaveLength(2);
  });

  test("quick create opens a document window, the customer form and the quotes ledger", async ({ page, served, context }) => {
    await openHome(page, served);
    const popup = context.waitForEvent("page");
    await page.getByRole("button", { name: "新建报价" }).click();
    const documentWindow = await popup;
    await documentWindow.waitForLoadState();
    expect(new URL(documentWindow.url()).searchParams.get("documentTool")).toBe("quotation");
    await documentWindow.close();

    await page.getByRole("button", { name: "新建客户" }).click();
    await expect(dialog(page, "手动新建客户")).toBeVisible();
    await dialog(page, "手动新建客户").getByRole("button", { name: "取消" }).click();

    await rail(page).getByRole("button", { name: "主页", exact: true }).click();
    await page.getByRole("button", { name: "查看当月报价" }).click();
    await expect(page.getByRole("heading", { name: "当月报价记录", level: 1 })).toBeVisible();
  });

  test("keeps the clock choice across a reload", async ({ page, served }) => {
    await openHome(page, served);
    const first = page.getByLabel("选择第 1 个世界时间");
    await expect(first).toHaveValue("Asia/Dubai");
    // Cities shown by the other three clocks cannot be chosen here.
    await expect(first.locator("option", { hasText: "伦敦 · LON" })).toBeDisabled();
    await first.selectOption({ label: "东京 · TYO" });
    await expect(first).toHaveValue("Asia/Tokyo");
    expect(JSON.parse((await storedValue(page, "tarnwick-box:world-clocks:v1"))!)).toEqual({
      version: 1,
      zones: ["Asia/Tokyo", "Europe/London", "America/New_York", "America/Los_Angeles"],
    });
    await page.reload();
    await expect(page.getByLabel("选择第 1 个世界时间")).toHaveValue("Asia/Tokyo");
    await expect(page.getByRole("group", { name: "世界时间" })).toContainText("东京");
  });

  test("ignores a stored clock set with a repeated zone", async ({ page, served }) => {
    await openHome(page, served);
    await page.evaluate(() =>
      window.localStorage.setItem(
        "tarnwick-box:world-clocks:v1",
        JSON.stringify({ version: 1, zones: ["Asia/Tokyo", "Asia/Tokyo", "Europe/Paris", "Asia/Seoul"] }),
      ),
    );
    await page.reload();
    const slots = ["Asia/Dubai", "Europe/London", "America/New_York", "America/Los_Angeles"];
    for (const [index, zone] of slots.entries()) {
      await expect(page.getByLabel(`选择第 ${index + 1} 个世界时间`)).toHaveValue(zone);
    }
  });

  test("screenshots", async ({ page }) => {
    // Two themes, each opened by a reload: the slowest steps of these files.
    test.slow();
    const provider = await startProvider();
    const host = await startServedHost({ TARNWICK_FX_BASE_URL: provider.origin });
    try {
      await openHome(page, host);
      for (const theme of SHOT_THEMES) {
        await useTheme(page, theme);
        await expect(marker(page)).toContainText("实时数据");
        await expect(followUps(page).getByText("正在读取本机客户数据")).toHaveCount(0);
        await shot(page, "home", theme);
      }
    } finally {
      await host.stop();
      host.removeData();
      await provider.stop();
    }
  });
});
