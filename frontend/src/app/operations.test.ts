import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import * as customers from "../customers";
import type { OrderRecord } from "../customers";
import * as documents from "../documents";
import type { DocumentRecord } from "../documents";
import * as foundationCalls from "../foundation/bridge";
import { fakePage } from "../foundation/bridge/fakePage";
import type { FakePage } from "../foundation/bridge/fakePage";
import type { TarnwickHost } from "../foundation/bridge/host";
import { DOCUMENT_RECORDS_KEY, ORDERS_KEY } from "../foundation/storage/keys";
import * as products from "../products";
import * as home from "../workspaces/home";
import { installBrowserAnswers } from "./installFeatures";

// Every operation of the interface, as the pages call it.
const bridge = {
  ...foundationCalls,
  ...customers,
  ...documents,
  ...products,
  ...home,
};

let page: FakePage;

function usePage(next: FakePage) {
  page = next;
  vi.stubGlobal("window", page);
}

beforeEach(() => {
  installBrowserAnswers();
  usePage(fakePage());
});

afterEach(() => {
  vi.unstubAllGlobals();
});

const isoNow = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

describe("operations only the host can do", () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ["DownloadUpdate", () => bridge.downloadUpdate(), "自动更新仅在桌面程序中可用"],
    ["ApplyUpdate", () => bridge.applyUpdate(), "自动更新仅在桌面程序中可用"],
    ["GetExchangeRates", () => bridge.getExchangeRates(), "Exchange rate service is unavailable"],
    ["RecognizeDocument", () => bridge.recognizeDocument("quotation", "text"), "AI 识别仅在桌面程序中可用"],
    ["RecognizeCustomer", () => bridge.recognizeCustomer("new", "text"), "AI 识别仅在桌面程序中可用"],
    ["CopyProductAssets", () => bridge.copyProductAssets(["a1"]), "复制素材文件仅在桌面程序中可用"],
    ["OpenProductAssetFolder", () => bridge.openProductAssetFolder("p1"), "打开素材文件夹仅在桌面程序中可用"],
  ])("%s fails in browser mode", async (_name, call, message) => {
    await expect(call()).rejects.toThrow(new Error(message));
  });
});

describe("quiet and fixed browser answers", () => {
  it.each<[string, () => Promise<unknown>, unknown]>([
    ["GetAppVersion", () => bridge.getAppVersion(), "0.3.0"],
    ["MarkUpdateHealthy", () => bridge.markUpdateHealthy(), undefined],
    ["SetWindowMode", () => bridge.setWindowMode("expanded", 0, 0, 1920, 1080, 1), undefined],
    ["SetAlwaysOnTop", () => bridge.setAlwaysOnTop(true), undefined],
    [
      "GetDesktopIntegration",
      () => bridge.getDesktopIntegration(),
      { platform: "windows", launchAtStartup: false },
    ],
    ["SetLaunchAtStartup", () => bridge.setLaunchAtStartup(true), undefined],
    ["BeginWindowDrag", () => bridge.beginWindowDrag(10, 20), undefined],
    ["MoveWindowDrag", () => bridge.moveWindowDrag(11, 21), undefined],
    ["EndWindowDrag", () => bridge.endWindowDrag(), undefined],
    ["Quit", () => bridge.quit(), undefined],
    ["ImportProductAssets", () => bridge.importProductAssets("p1", "video"), []],
    ["DeleteProductAsset", () => bridge.deleteProductAsset("p1", "a1"), undefined],
    ["ReadProductAsset", () => bridge.readProductAsset("a1"), ""],
    ["ReadProductAssetThumbnail", () => bridge.readProductAssetThumbnail("a1"), ""],
    ["OpenProductAsset", () => bridge.openProductAsset("a1"), undefined],
    ["ListDocuments", () => bridge.listDocuments(), []],
    ["ListOrders", () => bridge.listOrders(), []],
  ])("%s", async (_name, call, want) => {
    await expect(call()).resolves.toEqual(want);
  });

  it("CheckForUpdates reports the browser version as current", async () => {
    await expect(bridge.checkForUpdates()).resolves.toStrictEqual({
      currentVersion: "0.3.0",
      latestVersion: "0.3.0",
      available: false,
      mandatory: false,
      publishedAt: "",
      downloadSize: 0,
      releaseNotes: [],
    });
  });

  it("CheckForUpdates without its operation uses the host's version", async () => {
    usePage(fakePage(undefined, { GetAppVersion: async () => "1.4.2" }));
    await expect(bridge.checkForUpdates()).resolves.toMatchObject({
      currentVersion: "1.4.2",
      latestVersion: "1.4.2",
    });
  });

  it.each([
    ["http://127.0.0.1:5173/", { mode: "main" }],
    ["http://127.0.0.1:5173/?documentTool=invoice&documentRecord=r1", {
      mode: "document",
      toolId: "invoice",
      recordId: "r1",
    }],
  ])("GetLaunchContext of %s", async (address, want) => {
    usePage(fakePage(address));
    await expect(bridge.getLaunchContext()).resolves.toStrictEqual(want);
  });

  it("isDesktop follows the host object", () => {
    expect(bridge.isDesktop()).toBe(false);
    usePage(fakePage(undefined, {}));
    expect(bridge.isDesktop()).toBe(true);
  });
});

describe("the host path", () => {
  interface Case {
    operation: string;
    call: () => Promise<unknown>;
    args: unknown[];
  }
  const doc = { id: "d1" } as DocumentRecord;
  const order = { id: "o1" } as OrderRecord;
  const customer = customers.demoCustomers()[1];
  const product = { id: "p1" } as never;
  const cases: Case[] = [
    { operation: "GetAppVersion", call: () => bridge.getAppVersion(), args: [] },
    { operation: "GetLaunchContext", call: () => bridge.getLaunchContext(), args: [] },
    { operation: "CheckForUpdates", call: () => bridge.checkForUpdates(), args: [] },
    { operation: "DownloadUpdate", call: () => bridge.downloadUpdate(), args: [] },
    { operation: "ApplyUpdate", call: () => bridge.applyUpdate(), args: [] },
    { operation: "MarkUpdateHealthy", call: () => bridge.markUpdateHealthy(), args: [] },
    {
      operation: "SetWindowMode",
      call: () => bridge.setWindowMode("idle", -1280, 0, 1280, 1000, 1.25),
      args: ["idle", -1280, 0, 1280, 1000, 1.25],
    },
    { operation: "SetAlwaysOnTop", call: () => bridge.setAlwaysOnTop(false), args: [false] },
    { operation: "GetDesktopIntegration", call: () => bridge.getDesktopIntegration(), args: [] },
    {
      operation: "SetLaunchAtStartup",
      call: () => bridge.setLaunchAtStartup(false),
      args: [false],
    },
    {
      operation: "BeginWindowDrag",
      call: () => bridge.beginWindowDrag(10.4, 20.6),
      args: [10, 21],
    },
    { operation: "MoveWindowDrag", call: () => bridge.moveWindowDrag(-5, 7), args: [-5, 7] },
    { operation: "EndWindowDrag", call: () => bridge.endWindowDrag(), args: [] },
    { operation: "Quit", call: () => bridge.quit(), args: [] },
    { operation: "GetExchangeRates", call: () => bridge.getExchangeRates(), args: [] },
    {
      operation: "OpenDocumentTool",
      call: () => bridge.openDocumentTool("invoice"),
      args: ["invoice"],
    },
    { operation: "ListDocuments", call: () => bridge.listDocuments(), args: [] },
    { operation: "GetDocument", call: () => bridge.getDocument("d1"), args: ["d1", 0] },
    { operation: "GetDocument", call: () => bridge.getDocument("d1", 3), args: ["d1", 3] },
    { operation: "SaveDocument", call: () => bridge.saveDocument(doc), args: [doc] },
    { operation: "OpenDocumentRecord", call: () => bridge.openDocumentRecord("d1"), args: ["d1"] },
    {
      operation: "OpenDocumentDerivative",
      call: () => bridge.openDocumentDerivative("d1", "proforma", "conversion"),
      args: ["d1", "proforma", "conversion"],
    },
    { operation: "ListOrders", call: () => bridge.listOrders(), args: [] },
    {
      operation: "ListOrdersByCustomer",
      call: () => bridge.listOrdersByCustomer("c1"),
      args: ["c1"],
    },
    { operation: "SaveOrder", call: () => bridge.saveOrder(order), args: [order] },
    {
      operation: "BindOrderCustomer",
      call: () => bridge.bindOrderCustomer("o1", "c1"),
      args: ["o1", "c1"],
    },
    {
      operation: "UnbindOrderCustomer",
      call: () => bridge.unbindOrderCustomer("o1"),
      args: ["o1"],
    },
    {
      operation: "RecognizeDocument",
      call: () => bridge.recognizeDocument("invoice", "  pasted \n"),
      args: ["invoice", "pasted"],
    },
    {
      operation: "RecognizeCustomer",
      call: () => bridge.recognizeCustomer("communication", "\tchat "),
      args: ["communication", "chat"],
    },
    {
      operation: "SaveCustomerContact",
      call: () => bridge.saveCustomerContact(customer),
      args: [customer],
    },
    {
      operation: "SaveCustomerAIRecord",
      call: () => bridge.saveCustomerAIRecord(customer),
      args: [customer],
    },
    {
      operation: "SaveCustomerWorkflowRecord",
      call: () => bridge.saveCustomerWorkflowRecord(customer),
      args: [customer],
    },
    {
      operation: "SaveCustomerQuoteRecord",
      call: () => bridge.saveCustomerQuoteRecord(customer),
      args: [customer],
    },
    { operation: "DeleteCustomer", call: () => bridge.deleteCustomer("c1"), args: ["c1"] },
    { operation: "ListProducts", call: () => bridge.listProducts(), args: [] },
    { operation: "SaveProduct", call: () => bridge.saveProduct(product), args: [product] },
    { operation: "DeleteProduct", call: () => bridge.deleteProduct("p1"), args: ["p1"] },
    {
      operation: "ImportProductAssets",
      call: () => bridge.importProductAssets("p1", "real-photo"),
      args: ["p1", "real-photo"],
    },
    {
      operation: "DeleteProductAsset",
      call: () => bridge.deleteProductAsset("p1", "a1"),
      args: ["p1", "a1"],
    },
    { operation: "ReadProductAsset", call: () => bridge.readProductAsset("a1"), args: ["a1"] },
    {
      operation: "ReadProductAssetThumbnail",
      call: () => bridge.readProductAssetThumbnail("a1"),
      args: ["a1"],
    },
    { operation: "OpenProductAsset", call: () => bridge.openProductAsset("a1"), args: ["a1"] },
    {
      operation: "CopyProductAssets",
      call: () => bridge.copyProductAssets(["a1", "a2"]),
      args: [["a1", "a2"]],
    },
    {
      operation: "OpenProductAssetFolder",
      call: () => bridge.openProductAssetFolder("p1"),
      args: ["p1"],
    },
    {
      operation: "SaveExportFile",
      call: () => bridge.saveExportFile("a.pdf", "application/pdf", "JVBERg=="),
      args: ["a.pdf", "application/pdf", "JVBERg=="],
    },
  ];

  it.each(cases)("$operation passes its arguments and returns the host's answer", async (c) => {
    const answer = { from: c.operation };
    const calls: unknown[][] = [];
    const host: TarnwickHost = {
      [c.operation]: async (...args: unknown[]) => {
        calls.push(args);
        return answer;
      },
    };
    usePage(fakePage(undefined, host));
    await expect(c.call()).resolves.toBe(answer);
    expect(calls).toEqual([c.args]);
    expect(page.opened).toEqual([]);
    expect(page.localStorage.length).toBe(0);
  });

  it.each(cases)("$operation passes the host's rejection through", async (c) => {
    const host: TarnwickHost = {
      [c.operation]: async () => {
        throw new Error(`host says no to ${c.operation}`);
      },
    };
    usePage(fakePage(undefined, host));
    await expect(c.call()).rejects.toThrow(new Error(`host says no to ${c.operation}`));
  });

  it("ListCustomers completes the host's records", async () => {
    const raw = { ...customers.demoCustomers()[0], communications: undefined, pinnedAt: undefined };
    usePage(fakePage(undefined, { ListCustomers: async () => [raw] }));
    const [record] = await bridge.listCustomers();
    expect(record.communications).toEqual([]);
    expect(record.pinnedAt).toBe("");
  });

  it("ListCustomers asked again while under way is read once, but never across a change", async () => {
    let reads = 0;
    const host: TarnwickHost = {
      ListCustomers: async () => [{ ...customers.demoCustomers()[0], company: `read ${++reads}` }],
      SaveCustomerContact: async (record) => record,
    };
    usePage(fakePage(undefined, host));
    const [home, book] = await Promise.all([bridge.listCustomers(), bridge.listCustomers()]);
    expect(reads).toBe(1);
    expect(home[0].company).toBe("read 1");
    expect(book[0].company).toBe("read 1");
    expect(book).not.toBe(home);

    const before = bridge.listCustomers();
    const saved = bridge.saveCustomerContact(customers.demoCustomers()[0]);
    const after = bridge.listCustomers();
    await saved;
    expect((await before)[0].company).toBe("read 2");
    expect((await after)[0].company).toBe("read 3");
  });

  it("an operation missing from the host object falls back on its own", async () => {
    usePage(fakePage(undefined, { Quit: async () => null }));
    await expect(bridge.getAppVersion()).resolves.toBe("0.3.0");
    await expect(bridge.downloadUpdate()).rejects.toThrow("自动更新仅在桌面程序中可用");
  });

  it("the host object is looked up at every call", async () => {
    await expect(bridge.getAppVersion()).resolves.toBe("0.3.0");
    usePage(fakePage(undefined, { GetAppVersion: async () => "2.0.0" }));
    await expect(bridge.getAppVersion()).resolves.toBe("2.0.0");
  });
});

function documentRecord(extra: Partial<DocumentRecord> = {}): DocumentRecord {
  return {
    id: "",
    version: 0,
    toolId: "quotation",
    documentNumber: "QT-20260728-001",
    customerId: "",
    customerName: "",
    currency: "USD",
    amount: 100,
    status: "草稿",
    payload: "{}",
    createdAt: "",
    updatedAt: "",
    ...extra,
  };
}

function storedDocuments(): DocumentRecord[] {
  return JSON.parse(page.localStorage.getItem(DOCUMENT_RECORDS_KEY) ?? "null");
}

describe("documents in browser mode", () => {
  it("a new document gets an id, version 1 and times, and goes first", async () => {
    const first = await bridge.saveDocument(documentRecord({ documentNumber: "A" }));
    const second = await bridge.saveDocument(documentRecord({ documentNumber: "B" }));
    expect(first.id).not.toBe("");
    expect(first.id).not.toBe(second.id);
    expect(first.version).toBe(1);
    expect(first.createdAt).toMatch(isoNow);
    expect(first.updatedAt).toMatch(isoNow);
    expect(storedDocuments()).toEqual([second, first]);
    await expect(bridge.listDocuments()).resolves.toEqual([second, first]);
  });

  it("saving again keeps id, version and creation time and moves the record first", async () => {
    const a = await bridge.saveDocument(documentRecord({ documentNumber: "A" }));
    const b = await bridge.saveDocument(documentRecord({ documentNumber: "B" }));
    const createdAt = "2026-01-01T00:00:00.000Z";
    const again = await bridge.saveDocument({ ...a, version: 4, amount: 250, createdAt });
    expect(again).toMatchObject({ id: a.id, version: 4, amount: 250, createdAt });
    expect(storedDocuments().map((d) => d.id)).toEqual([a.id, b.id]);
  });

  it.each<[number, boolean]>([
    [0, true],
    [-1, true],
    [1, true],
    [2, false],
    [7, false],
  ])("GetDocument with version %i finds the record: %s", async (version, found) => {
    const saved = await bridge.saveDocument(documentRecord());
    const call = bridge.getDocument(saved.id, version);
    if (found) {
      await expect(call).resolves.toEqual(saved);
    } else {
      await expect(call).rejects.toThrow(new Error("未找到这条单据记录"));
    }
  });

  it("GetDocument of an unknown id fails", async () => {
    await expect(bridge.getDocument("missing")).rejects.toThrow(new Error("未找到这条单据记录"));
  });

  it("unreadable stored documents read as an empty list", async () => {
    page.localStorage.setItem(DOCUMENT_RECORDS_KEY, "not json");
    await expect(bridge.listDocuments()).resolves.toEqual([]);
  });

  it("a full store fails the save", async () => {
    page.localStorage.failWrites = true;
    await expect(bridge.saveDocument(documentRecord())).rejects.toThrow("quota");
  });
});

describe("document windows in browser mode", () => {
  const features = "popup,width=980,height=700,resizable=yes";

  it("OpenDocumentTool opens the tool's window", async () => {
    await bridge.openDocumentTool("invoice");
    expect(page.opened).toEqual([
      { url: "http://127.0.0.1:5173/?documentTool=invoice", name: "tarnwick-invoice", features },
    ]);
  });

  it("OpenDocumentRecord opens the record with its stored tool", async () => {
    const saved = await bridge.saveDocument(documentRecord({ toolId: "proforma" }));
    await bridge.openDocumentRecord(saved.id);
    expect(page.opened).toEqual([
      {
        url: `http://127.0.0.1:5173/?documentTool=proforma&documentRecord=${saved.id}`,
        name: `tarnwick-document-${saved.id}`,
        features,
      },
    ]);
  });

  it("OpenDocumentRecord of an unknown record opens nothing", async () => {
    await expect(bridge.openDocumentRecord("missing")).rejects.toThrow("未找到这条单据记录");
    expect(page.opened).toEqual([]);
  });

  it("OpenDocumentRecord in serve mode reads the record from the host", async () => {
    const stored = documentRecord({ id: "h1", toolId: "packing-list" });
    const asked: unknown[][] = [];
    usePage(
      fakePage("http://127.0.0.1:4100/#token=t", {
        GetDocument: async (...args: unknown[]) => {
          asked.push(args);
          return stored;
        },
      }),
    );
    await bridge.openDocumentRecord("h1");
    expect(asked).toEqual([["h1", 0]]);
    expect(page.opened).toEqual([
      {
        url: "http://127.0.0.1:4100/?documentTool=packing-list&documentRecord=h1#token=t",
        name: "tarnwick-document-h1",
        features,
      },
    ]);
  });

  it("OpenDocumentDerivative from a record window drops the record", async () => {
    usePage(fakePage("http://127.0.0.1:5173/?documentTool=quotation&documentRecord=r1"));
    await bridge.openDocumentDerivative("r1", "proforma", "conversion");
    expect(page.opened).toEqual([
      {
        url:
          "http://127.0.0.1:5173/" +
          "?documentTool=proforma&documentSource=r1&documentRelation=conversion",
        name: "tarnwick-document-conversion-r1-proforma",
        features,
      },
    ]);
  });
});

function orderRecord(extra: Partial<OrderRecord> = {}): OrderRecord {
  return {
    id: "",
    orderNumber: "SO-1",
    status: "进行中",
    amount: 10,
    currency: "USD",
    customerId: "",
    customerName: "",
    customerSnapshot: "",
    payload: "{}",
    createdAt: "",
    updatedAt: "",
    ...extra,
  };
}

function storedOrders(): OrderRecord[] {
  return JSON.parse(page.localStorage.getItem(ORDERS_KEY) ?? "null");
}

describe("orders in browser mode", () => {
  it("a new order gets an id, times and no binding, whatever it carries", async () => {
    const saved = await bridge.saveOrder(
      orderRecord({ customerId: "atlas-home", customerName: "X", customerSnapshot: "{}" }),
    );
    expect(saved.id).not.toBe("");
    expect(saved).toMatchObject({ customerId: "", customerName: "", customerSnapshot: "" });
    expect(saved.createdAt).toMatch(isoNow);
    expect(saved.updatedAt).toMatch(isoNow);
    expect(storedOrders()).toEqual([saved]);
  });

  it("saving keeps the stored binding and creation time", async () => {
    const saved = await bridge.saveOrder(orderRecord({ id: "o1" }));
    await bridge.bindOrderCustomer("o1", "atlas-home");
    const bound = storedOrders()[0];
    const again = await bridge.saveOrder({
      ...saved,
      amount: 99,
      customerId: "solis-import",
      customerName: "Other",
      customerSnapshot: "",
      createdAt: "2000-01-01T00:00:00.000Z",
    });
    expect(again).toMatchObject({
      id: "o1",
      amount: 99,
      customerId: "atlas-home",
      customerName: bound.customerName,
      customerSnapshot: bound.customerSnapshot,
      createdAt: saved.createdAt,
    });
  });

  it("a save puts the order first, replacing its old entry", async () => {
    await bridge.saveOrder(orderRecord({ id: "o1" }));
    await bridge.saveOrder(orderRecord({ id: "o2" }));
    await bridge.saveOrder(orderRecord({ id: "o1", amount: 5 }));
    expect(storedOrders().map((o) => o.id)).toEqual(["o1", "o2"]);
  });

  it("ListOrders sorts by updatedAt, newest first", async () => {
    const stored = [
      orderRecord({ id: "a", updatedAt: "2026-07-01T00:00:00.000Z" }),
      orderRecord({ id: "b", updatedAt: "2026-07-03T00:00:00.000Z" }),
      orderRecord({ id: "c", updatedAt: "2026-07-02T00:00:00.000Z" }),
    ];
    page.localStorage.setItem(ORDERS_KEY, JSON.stringify(stored));
    const list = await bridge.listOrders();
    expect(list.map((o) => o.id)).toEqual(["b", "c", "a"]);
  });

  it("ListOrdersByCustomer keeps the stored order", async () => {
    const stored = [
      orderRecord({ id: "a", customerId: "c1", updatedAt: "1" }),
      orderRecord({ id: "b", customerId: "c2", updatedAt: "3" }),
      orderRecord({ id: "c", customerId: "c1", updatedAt: "2" }),
    ];
    page.localStorage.setItem(ORDERS_KEY, JSON.stringify(stored));
    const list = await bridge.listOrdersByCustomer("c1");
    expect(list.map((o) => o.id)).toEqual(["a", "c"]);
  });

  it("binding copies the customer and keeps the order's place", async () => {
    await bridge.saveOrder(orderRecord({ id: "o1" }));
    await bridge.saveOrder(orderRecord({ id: "o2" }));
    const bound = await bridge.bindOrderCustomer("o1", "solis-import");
    const solis = (await bridge.listCustomers()).find((c) => c.id === "solis-import");
    expect(bound).toMatchObject({
      id: "o1",
      customerId: "solis-import",
      customerName: "Solis Import LLC",
    });
    expect(JSON.parse(bound.customerSnapshot)).toEqual(solis);
    expect(storedOrders().map((o) => o.id)).toEqual(["o2", "o1"]);
    expect(storedOrders()[1]).toEqual(bound);
  });

  it("unbinding clears the binding", async () => {
    await bridge.saveOrder(orderRecord({ id: "o1" }));
    await bridge.bindOrderCustomer("o1", "atlas-home");
    const unbound = await bridge.unbindOrderCustomer("o1");
    expect(unbound).toMatchObject({ customerId: "", customerName: "", customerSnapshot: "" });
    expect(unbound.updatedAt).toMatch(isoNow);
    expect(storedOrders()[0]).toEqual(unbound);
  });

  it.each<[string, () => Promise<unknown>, string]>([
    ["bind to an unknown customer", () => bridge.bindOrderCustomer("o1", "nobody"), "未找到要绑定的客户"],
    ["bind an unknown order", () => bridge.bindOrderCustomer("nope", "atlas-home"), "未找到订单"],
    ["unbind an unknown order", () => bridge.unbindOrderCustomer("nope"), "未找到订单"],
  ])("%s fails", async (_name, call, message) => {
    await bridge.saveOrder(orderRecord({ id: "o1" }));
    await expect(call()).rejects.toThrow(new Error(message));
  });
});

describe("customers and products through the bridge in browser mode", () => {
  it("new customers go last from the contact form, first from the other saves", async () => {
    const base = customers.demoCustomers()[0];
    await bridge.saveCustomerContact({ ...base, id: "contact" });
    await bridge.saveCustomerAIRecord({ ...base, id: "ai" });
    await bridge.saveCustomerWorkflowRecord({ ...base, id: "workflow" });
    await bridge.saveCustomerQuoteRecord({ ...base, id: "quote" });
    await bridge.deleteCustomer("atlas-home");
    const ids = (await bridge.listCustomers()).map((c) => c.id);
    expect(ids.slice(0, 3)).toEqual(["quote", "workflow", "ai"]);
    expect(ids.at(-1)).toBe("contact");
    expect(ids).not.toContain("atlas-home");
    expect(ids).toHaveLength(customers.demoCustomers().length + 3);
  });

  it("products are listed, saved and deleted", async () => {
    const [first] = await bridge.listProducts();
    const saved = await bridge.saveProduct({ ...first, id: "mine" });
    await bridge.deleteProduct("demo-storage-box");
    const ids = (await bridge.listProducts()).map((p) => p.id);
    expect(ids[0]).toBe("mine");
    expect(saved.updatedAt).toMatch(isoNow);
    expect(ids).not.toContain("demo-storage-box");
  });
});

describe("SaveExportFile in browser mode", () => {
  it("offers the decoded bytes as a download named after the file", async () => {
    const clicked: { href: string; download: string }[] = [];
    const link = {
      href: "",
      download: "",
      click: () => clicked.push({ href: link.href, download: link.download }),
    };
    vi.stubGlobal("document", { createElement: (tag: string) => (tag === "a" ? link : null) });
    const blobs = new Map<string, Blob>();
    const revoked: string[] = [];
    vi.stubGlobal("URL", Object.assign(class extends URL {}, {
      createObjectURL: (blob: Blob) => {
        const url = `blob:test/${blobs.size}`;
        blobs.set(url, blob);
        return url;
      },
      revokeObjectURL: (url: string) => revoked.push(url),
    }));
    const name = await bridge.saveExportFile("报价单.xlsx", "application/zip", "UEsDBAo=");
    expect(name).toBe("报价单.xlsx");
    expect(clicked).toEqual([{ href: "blob:test/0", download: "报价单.xlsx" }]);
    expect(revoked).toEqual(["blob:test/0"]);
    const blob = blobs.get("blob:test/0")!;
    expect(blob.type).toBe("application/zip");
    expect([...new Uint8Array(await blob.arrayBuffer())]).toEqual([0x50, 0x4b, 0x03, 0x04, 0x0a]);
  });
});
