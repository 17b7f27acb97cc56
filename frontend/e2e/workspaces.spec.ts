// The calculator tools and the memos against the real host in serve mode.
import type { Page } from "@playwright/test";

import { expect, test, type ServedHost } from "./fixtures";
import { expectShellReady, rail, storedValue } from "./screens";
import { shot, SHOT_THEMES, useTheme } from "./workspaceShots";

const MEMOS_KEY = "tarnwick-box:memos:v1";

async function open(page: Page, served: ServedHost, destination: string): Promise<void> {
  await page.goto(served.url);
  await expectShellReady(page, "塔文盒子");
  await rail(page).getByRole("button", { name: destination, exact: true }).click();
}

function tool(page: Page, name: string) {
  return page.getByRole("group", { name: "计算工具切换" }).getByRole("button", { name: new RegExp(name) });
}

test.describe("calculator tools", () => {
  test("starts each tool with its worked example", async ({ page, served }) => {
    await open(page, served, "计算工具");
    await expect(tool(page, "立方米计算器")).toHaveAttribute("aria-pressed", "true");
    await expect(page.getByLabel("总体积", { exact: true })).toHaveText("0.600 m³");
    await expect(page.getByText("约占 20GP").locator("..")).toContainText("1.8%");
    await page.getByRole("button", { name: "增加箱规" }).click();
    await page.getByLabel("箱规 2 长").fill("10");
    await page.getByLabel("箱规 2 宽").fill("10");
    await page.getByLabel("箱规 2 高").fill("10");
    await page.getByLabel("箱规 2 单位").selectOption("in");
    await expect(page.getByLabel("总体积", { exact: true })).toHaveText("0.616 m³");
    await page.getByRole("button", { name: "删除箱规 1" }).click();
    await expect(page.getByLabel("总体积", { exact: true })).toHaveText("0.016 m³");
    await expect(page.getByRole("button", { name: "删除箱规 1" })).toBeDisabled();

    await tool(page, "重量换算").click();
    await expect(page.getByLabel("换算结果", { exact: true })).toHaveText("22.046226 lb");

    await tool(page, "装柜估算").click();
    await expect(page.getByLabel("建议装载")).toHaveText("352 箱");
    await expect(page.getByText("最佳摆放方向").locator("..")).toContainText("40 × 30 × 50 cm");
    await expect(page.getByText("体积利用率").locator("..")).toContainText("63.6%");
    await page.getByLabel("柜型").selectOption("40GP");
    await expect(page.getByText("理论上限").locator("..")).toContainText("840 箱");
  });

  test("the basic calculator takes the keyboard", async ({ page, served }) => {
    await open(page, served, "计算工具");
    await tool(page, "普通计算器").click();
    const display = page.getByLabel("计算器显示");
    await page.keyboard.type("0.1+0.2");
    await page.keyboard.press("Enter");
    await expect(display).toHaveText("0.3");
    await page.keyboard.type("5/0");
    await page.keyboard.press("Enter");
    await expect(display).toHaveText("Error");
    await expect(page.getByText("无法计算")).toBeVisible();
    await page.keyboard.type("+");
    await expect(display).toHaveText("Error");
    await page.keyboard.type("200+10%");
    await expect(display).toHaveText("20");
    await page.keyboard.press("Backspace");
    await expect(display).toHaveText("2");
    // Escape clears the calculator and leaves the window expanded.
    await page.keyboard.press("Escape");
    await expect(display).toHaveText("0");
    await expect(rail(page)).toBeVisible();
    await page.getByRole("button", { name: "7" }).click();
    await page.getByRole("button", { name: "×" }).click();
    await page.getByRole("button", { name: "6" }).click();
    // Enter on a focused key computes once rather than also pressing that key.
    await page.keyboard.press("Enter");
    await expect(display).toHaveText("42");
  });

  test("screenshots", async ({ page, served }) => {
    // Two themes, each opened by a reload: the slowest steps of these files.
    test.slow();
    await open(page, served, "计算工具");
    for (const theme of SHOT_THEMES) {
      await useTheme(page, theme);
      await rail(page).getByRole("button", { name: "计算工具", exact: true }).click();
      for (const [name, id] of [["立方米计算器", "cbm"], ["重量换算", "weight"], ["装柜估算", "load"], ["普通计算器", "basic"]]) {
        await tool(page, name).click();
        await expect(tool(page, name)).toHaveAttribute("aria-pressed", "true");
        await shot(page, `calculators-${id}`, theme);
      }
    }
  });
});

const memoRow = (page: Page, content: string) =>
  page.getByRole("listitem").filter({ has: page.getByRole("button", { name: `编辑备忘 ${content}`, exact: true }) });

test.describe("memos", () => {
  test("created, tagged, completed and kept across a reload", async ({ page, served }) => {
    await open(page, served, "备忘录");
    await page.evaluate((key) => window.localStorage.removeItem(key), MEMOS_KEY);
    await page.reload();
    await rail(page).getByRole("button", { name: "备忘录", exact: true }).click();
    await expect(page.getByText("还没有备忘")).toBeVisible();

    await page.getByRole("button", { name: "新建备忘" }).click();
    await expect(page.getByRole("heading", { name: "新建备忘" })).toBeVisible();
    await expect(page.getByLabel("内容")).toBeFocused();
    await page.getByLabel("标签").fill("客户，紧急, ,VIP");
    await page.getByLabel("内容").pressSequentially("寄样品给 Atlas");
    await expect(page.getByRole("heading", { name: "编辑详情" })).toBeVisible();
    await expect(page.getByLabel("内容")).toHaveValue("寄样品给 Atlas");
    await page.getByLabel("关联客户").fill("Atlas Home GmbH");
    await expect(page.getByLabel("标签")).toHaveValue("客户，紧急, ,VIP");

    const row = memoRow(page, "寄样品给 Atlas");
    for (const tag of ["客户", "紧急", "VIP"]) await expect(row.getByText(tag, { exact: true })).toBeVisible();
    await expect(page.getByLabel("备忘统计")).toContainText("待办1");

    await row.getByRole("button", { name: "完成备忘 寄样品给 Atlas" }).click();
    await expect(page.getByRole("region", { name: "已完成" })).toContainText("寄样品给 Atlas");
    await expect(page.getByRole("button", { name: "恢复为待办" })).toBeVisible();

    const stored = JSON.parse((await storedValue(page, MEMOS_KEY))!);
    expect(stored.version).toBe(1);
    expect(stored.items).toHaveLength(1);
    expect(stored.items[0]).toMatchObject({ content: "寄样品给 Atlas", completed: true, customer: "Atlas Home GmbH", tags: ["客户", "紧急", "VIP"] });

    await page.reload();
    await rail(page).getByRole("button", { name: "备忘录", exact: true }).click();
    await page.getByRole("button", { name: "已完成" }).click();
    await expect(page.getByText("1 条记录")).toBeVisible();
    await memoRow(page, "寄样品给 Atlas").getByRole("button", { name: "编辑备忘 寄样品给 Atlas" }).click();
    await expect(page.getByLabel("标签")).toHaveValue("客户, 紧急, VIP");
    await expect(page.getByLabel("关联客户")).toHaveValue("Atlas Home GmbH");
  });

  test("a stored list with a broken item keeps the others", async ({ page, served }) => {
    await open(page, served, "备忘录");
    const good = (id: string, content: string, dueDate: string) => ({
      id, content, completed: false, dueDate, reminderAt: "", customer: "", tags: [],
      createdAt: "2026-12-01T08:00:00.000Z", updatedAt: "2026-12-01T08:00:00.000Z",
    });
    const items = [good("a", "过期的报价", "2020-01-01"), { ...good("b", "坏的"), tags: undefined }, good("c", "以后再说", "2099-01-01")];
    await page.evaluate(([key, value]) => window.localStorage.setItem(key, value), [MEMOS_KEY, JSON.stringify({ version: 1, items })]);
    await page.reload();
    await rail(page).getByRole("button", { name: "备忘录", exact: true }).click();
    await expect(page.getByText("2 条记录")).toBeVisible();
    await expect(page.getByRole("region", { name: "今天" })).toContainText("已逾期");
    await expect(page.getByRole("region", { name: "稍后" })).toContainText("以后再说");
    await expect(page.getByLabel("备忘统计")).toContainText("逾期1");
  });

  test("screenshots", async ({ page, served }) => {
    // Two themes, each opened by a reload: the slowest steps of these files.
    test.slow();
    await open(page, served, "备忘录");
    const memo = (id: string, content: string, changes: object) => ({
      id, content, completed: false, dueDate: "", reminderAt: "", customer: "", tags: [],
      createdAt: "2026-12-01T08:00:00.000Z", updatedAt: "2026-12-01T08:00:00.000Z", ...changes,
    });
    const items = [
      memo("m1", "给 Atlas Home 回复折叠箱报价", { dueDate: "2020-01-01", customer: "Atlas Home GmbH", tags: ["报价", "紧急"] }),
      memo("m2", "确认 Solis 样品快递单号", { dueDate: "2099-03-01", customer: "Solis Import LLC", tags: ["样品"] }),
      memo("m3", "整理展会名片", {}),
      memo("m4", "更新 Q4 价格表", { completed: true, tags: ["内部"] }),
    ];
    await page.evaluate(([key, value]) => window.localStorage.setItem(key, value), [MEMOS_KEY, JSON.stringify({ version: 1, items })]);
    for (const theme of SHOT_THEMES) {
      await useTheme(page, theme);
      await rail(page).getByRole("button", { name: "备忘录", exact: true }).click();
      await page.getByRole("button", { name: "编辑备忘 给 Atlas Home 回复折叠箱报价" }).click();
      await shot(page, "memos", theme);
    }
  });
});
