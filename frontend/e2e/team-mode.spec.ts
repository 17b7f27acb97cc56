// Two seats of one team, each its own host in serve mode on its own user folders, sharing a
// throw-away PostgreSQL database: what one seat saves the other sees, and neither loses work.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext, Page } from "@playwright/test";

import { backToList, createCustomer, customerRow, dialog, notice, openCustomerBook, search, uniqueCompany } from "./customerSteps";
import { expectStaleSaveRefused, openDocumentWindow, saveState, section, type StoredDocument } from "./documentSteps";
import { callHost, documentNumberField, historyRow, openDocumentTools, popupOf, saveFromEditor } from "./documentToolSteps";
import type { CustomerRecord as BookRecord } from "../src/customers/api/types";
import { expect, startServedHost, test, type RunningHost } from "./fixtures";
import { startPgCluster, type PgCluster } from "./pgCluster";
import { expectShellReady } from "./screens";

const SEATS = ["王丽", "李雷"] as const;

// Records as the team server returns them: with the seat that saved last.
type StoredRecord = StoredDocument & { updatedBy?: string };
type CustomerRecord = BookRecord & { updatedBy?: string };

interface Seat {
  name: string;
  host: RunningHost;
}

let cluster: PgCluster | undefined;
let settingsFolder: string | undefined;
const seats: Seat[] = [];

async function openPage(context: BrowserContext, seat: Seat): Promise<Page> {
  const page = await context.newPage();
  await page.goto(seat.host.url);
  await expectShellReady(page, "塔文盒子");
  return page;
}

async function openCustomer(page: Page, company: string): Promise<void> {
  await openCustomerBook(page);
  await search(page, company);
  await expect(customerRow(page, company)).toBeVisible();
  await customerRow(page, company).getByRole("link", { name: company, exact: true }).click();
  await expect(page.getByRole("heading", { level: 1, name: company })).toBeVisible();
}

test.describe("team mode: two seats on one PostgreSQL database", () => {
  // Two hosts and a database server start first; every step crosses two processes.
  test.describe.configure({ timeout: 120_000 });

  test.beforeAll(async () => {
    test.setTimeout(120_000);
    cluster = await startPgCluster();
    const database = cluster.createDatabase();
    settingsFolder = mkdtempSync(path.join(tmpdir(), "tarnwick-team-"));
    for (const name of SEATS) {
      const file = path.join(settingsFolder, `team-${seats.length + 1}.json`);
      const setting = { host: cluster.socketFolder, port: cluster.port, dbname: database, user: "postgres", sslmode: "disable", seat: name };
      writeFileSync(file, JSON.stringify(setting));
      seats.push({ name, host: await startServedHost({}, undefined, [`--team=${file}`]) });
    }
  });

  test.afterAll(async () => {
    const exits: (number | null)[] = [];
    try {
      for (const seat of seats.splice(0)) {
        exits.push(await seat.host.stop());
        seat.host.removeData();
      }
    } finally {
      if (settingsFolder) rmSync(settingsFolder, { recursive: true, force: true });
      await cluster?.stop();
    }
    // A host leaves its team connections cleanly on SIGTERM.
    expect(exits).toEqual(SEATS.map(() => 0));
  });

  test("a customer one seat makes the other sees, and their edits of different fields both stay", async ({ context }, testInfo) => {
    const [wang, li] = seats;
    const first = await openPage(context, wang);
    const second = await openPage(context, li);
    await openCustomerBook(second);

    const company = uniqueCompany("Harbor Lane Trading");
    // Each seat's page is brought to the front while its user works in it, as a desk's window
    // would be: a page behind the other has its timers slowed.
    await first.bringToFront();
    await openCustomerBook(first);
    await createCustomer(first, { 公司名称: company, "国家/地区": "荷兰", 联系人: "Noa Jansen" });

    // The other seat's book, read again, lists it.
    await second.bringToFront();
    await second.reload();
    await openCustomer(second, company);
    await expect(second.getByRole("region", { name: "客户联系方式" })).toContainText("Noa Jansen");
    await second.getByRole("button", { name: "编辑业务状态" }).click();
    const status = dialog(second, "编辑业务状态");
    await status.getByLabel("当前阶段").selectOption("价格谈判");
    await status.getByRole("button", { name: "保存业务状态" }).click();
    await expect(notice(second, "业务状态已更新")).toBeVisible();

    // The first seat, still on its copy from before that change, edits the contact card.
    await first.bringToFront();
    await first.getByRole("button", { name: "编辑联系方式" }).click();
    const contact = dialog(first, "编辑联系方式");
    await contact.getByLabel("手机/电话").fill("+31 20 555 0101");
    await contact.getByRole("button", { name: "保存联系方式" }).click();
    await expect(contact).toHaveCount(0);

    for (const page of [first, second]) {
      await page.bringToFront();
      await page.reload();
      await openCustomer(page, company);
      const card = page.getByRole("region", { name: "客户联系方式" });
      await expect(card).toContainText("+31 20 555 0101");
      await expect(card).toContainText("Noa Jansen");
      await backToList(page);
      await search(page, company);
      await expect(customerRow(page, company)).toContainText("价格谈判");
    }
    // Both seats read one record: the last save named after the first seat, no field lost.
    for (const seat of seats) {
      const [stored] = (await callHost<CustomerRecord[]>(seat.host, "ListCustomers", [])).filter((c) => c.company === company);
      expect(stored).toMatchObject({ contactName: "Noa Jansen", phone: "+31 20 555 0101", stage: "价格谈判", updatedBy: wang.name });
    }
    await first.bringToFront();
    await openCustomer(first, company);
    await first.screenshot({ path: testInfo.outputPath("team-customer-seat-1.png") });
  });

  test("a quotation saved by one seat is refused from the other's stale copy, its edits kept", async ({ context }, testInfo) => {
    const [wang, li] = seats;
    const maker = await context.newPage();
    await openDocumentWindow(maker, wang.host, { documentTool: "quotation" });
    const number = `QT-TEAM-${Date.now()}`;
    const buyer = "Harbour Imports";
    await documentNumberField(maker).fill(number);
    await section(maker, "交易双方");
    await maker.getByLabel("买方公司名称 / Buyer Company Name").fill(buyer);
    await saveFromEditor(maker, "保存草稿", "草稿已保存 · V1");
    await maker.close();

    // Each seat opens it from its own document history.
    const editors: Page[] = [];
    for (const seat of [wang, li]) {
      const tools = await context.newPage();
      await openDocumentTools(tools, seat.host);
      await expect(historyRow(tools, number)).toContainText(buyer);
      const editor = await popupOf(tools, () => historyRow(tools, number).click());
      await expect(saveState(editor)).toHaveText("草稿已保存");
      await section(editor, "交易双方");
      await expect(editor.getByLabel("买方公司名称 / Buyer Company Name")).toHaveValue(buyer);
      await section(editor, "贸易与交付");
      editors.push(editor);
    }
    const [first, second] = editors;
    await second.bringToFront();
    await second.getByLabel("指定地点 / Named Place").fill("Ningbo");
    await saveFromEditor(second, "保存草稿", "草稿已保存 · V1");

    await first.bringToFront();
    await first.getByLabel("指定地点 / Named Place").fill("Qingdao");
    await expectStaleSaveRefused(first, "指定地点 / Named Place", "Qingdao");
    await first.screenshot({ path: testInfo.outputPath("team-document-conflict-seat-1.png") });

    // The stored version is the second seat's, named after it, as either seat reads it.
    for (const seat of [wang, li]) {
      const [latest] = (await callHost<StoredRecord[]>(seat.host, "ListDocuments", [])).filter((r) => r.documentNumber === number);
      expect(latest).toMatchObject({ version: 1, updatedBy: li.name });
      expect(JSON.parse(latest.payload).namedPlace).toBe("Ningbo");
    }
  });
});
