// The workspaces in the real main window: a follow-up completed on the home page, an order
// created and bound, the calculator taking keys from the X keyboard, and a memo that is still
// there after the program was closed and started again (the page's storage lives in the
// tenant's web-view folder).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { isolatedDriver, onDisplay, openProgram } from './desktop.mjs';
import { startXvfb } from './webdriver.mjs';

const buildDir = process.env.TARNWICK_BUILD_DIR || path.resolve('build');
const program = path.join(buildDir, 'tarnwick-box');

const ENTER = '\uE007';

// In-page lookups by accessible name, the way a user reads the page. `scope` is a CSS selector.
const FIND = `
  const visible = (e) => e && e.getClientRects().length > 0;
  const nameOf = (e) => (e.getAttribute('aria-label') || e.textContent || '').trim();
  const within = (scope) => (scope ? document.querySelector(scope) : document);
  const button = (name, scope) => {
    const root = within(scope);
    return root && [...root.querySelectorAll('button, [role=tab]')]
      .find((b) => visible(b) && !b.disabled && nameOf(b) === name);
  };
  const control = (label, scope) => {
    const root = within(scope);
    if (!root) return undefined;
    const aria = [...root.querySelectorAll('[aria-label]')].find((e) => e.getAttribute('aria-label') === label);
    if (aria) return aria;
    const owner = [...root.querySelectorAll('label')].find((l) => l.textContent.trim() === label);
    return owner?.control ?? undefined;
  };
`;

describe('workspaces in the desktop window', () => {
  let display;
  let env;
  let session;
  before(async () => {
    display = await startXvfb({ width: 1920, height: 1080 });
    env = await isolatedDriver(display);
    session = await openProgram(env.driver, program);
  });
  after(async () => {
    await session?.close();
    await env?.stop();
    await display?.stop();
  });

  const find = (expression) => session.element(`${FIND} return ${expression};`);
  const click = async (expression) => session.clickElement(await find(expression));
  const pageShows = (text) =>
    session.waitFor(`return document.body.innerText.includes(${JSON.stringify(text)});`);
  const openPage = (label) => click(`document.querySelector('nav button[aria-label="${label}"]')`);
  const host = async (call) => {
    const answer = await session.evaluate(`return await window.tarnwickHost.${call};`);
    assert.equal(answer.error, undefined);
    return answer.value;
  };

  it('completes a follow-up on the home page and saves its labels in the host', async () => {
    const button = await find(`[...document.querySelectorAll('[aria-label^="完成跟进 "]')].find(visible)`);
    const label = await session.execute(
      'return document.querySelector(\'[aria-label^="完成跟进 "]\').getAttribute("aria-label");');
    const company = label.replace('完成跟进 ', '');
    await session.clickElement(button);
    await session.waitFor(`return !document.querySelector(${JSON.stringify(`[aria-label="${label}"]`)});`);
    const customers = await host('ListCustomers()');
    const saved = customers.find((customer) => customer.company === company);
    assert.equal(saved.lastContactLabel, '今天');
    assert.equal(saved.followUpPriority, '正常跟进');
  });

  it('creates an order and binds it to a customer found by typing', async () => {
    await openPage('订单单据');
    await click(`button('订单管理')`);
    await click(`button('新建订单')`);
    await session.typeInto(await find(`control('订单编号', '[role=dialog]')`), 'PO-DESK-1');
    await click(`button('保存订单', '[role=dialog]')`);
    await pageShows('订单已保存');

    const row = `[...document.querySelectorAll('[aria-label="订单管理列表"] tr')]
      .find((tr) => tr.textContent.includes('PO-DESK-1'))`;
    await click(`[...(${row})?.querySelectorAll('button') ?? []].find((b) => nameOf(b) === '绑定客户')`);
    const field = await find(`control('搜索要绑定的客户', '[role=dialog]')`);
    await session.typeInto(field, 'Atlas Home');
    await find(`document.querySelector('[role=dialog] [role=option]')`);
    await session.typeInto(field, ENTER);
    await click(`button('确认绑定', '[role=dialog]')`);
    await pageShows('订单已绑定客户');

    const orders = await host('ListOrders()');
    const order = orders.find((item) => item.orderNumber === 'PO-DESK-1');
    assert.equal(order.customerName, 'Atlas Home GmbH');
  });

  it('the basic calculator takes keys typed on the X keyboard', async () => {
    await openPage('计算工具');
    await click(`[...document.querySelectorAll('[aria-label="计算工具切换"] button')]
      .find((b) => b.querySelector('.calc-switch-name')?.textContent === '普通计算器')`);
    const window = (await onDisplay(display, 'xdotool', 'search', '--onlyvisible', '--name', '^塔文盒子$')).stdout.trim().split('\n')[0];
    await onDisplay(display, 'xdotool', 'windowfocus', '--sync', window);
    await session.execute('document.activeElement?.blur(); return 1;');
    await onDisplay(display, 'xdotool', 'type', '--delay', '40', '12*3');
    await onDisplay(display, 'xdotool', 'key', 'Return');
    await session.waitFor('return document.querySelector(\'[aria-label="计算器显示"]\')?.textContent.trim() === "36";');
  });

  it('keeps a memo after the program was closed and started again', async () => {
    await openPage('备忘录');
    await click(`button('新建备忘')`);
    await session.typeInto(await find(`control('内容')`), '桌面窗口里的备忘');
    await session.waitFor('return (localStorage.getItem("tarnwick-box:memos:v1") || "").includes("桌面窗口里的备忘");');

    await session.execute('setTimeout(() => window.tarnwickHost.Quit(), 0); return 1;').catch(() => {});
    await session.close();
    session = await openProgram(env.driver, program);
    await openPage('备忘录');
    await pageShows('桌面窗口里的备忘');
  });
});
