import { describe, expect, it } from "vitest";

import { demoCustomers } from "./demoCustomers";
import { normalizeCustomer } from "./normalizeCustomer";
import { pinTimeZone } from "../foundation/testing/timeZone";

// Behind UTC, so the evening of a month's last day is already the next month in UTC.
pinTimeZone("America/New_York", 300);

const now = new Date("2027-03-05T10:00:00Z");
const set = demoCustomers(now);
const byId = new Map(set.map((customer) => [customer.id, customer]));

describe("demo customers", () => {
  it("are fourteen, in order", () => {
    expect(set.map((c) => c.id)).toEqual([
      "atlas-home",
      "solis-import",
      "northwind-trading",
      "orion-retail",
      "showcase-evergreen",
      "showcase-maison",
      "showcase-gulf",
      "showcase-maple",
      "showcase-nordic",
      "showcase-sakura",
      "showcase-andina",
      "showcase-southern",
      "showcase-rheinhaus",
      "showcase-pacifica",
    ]);
  });

  it("are built afresh and already normalised", () => {
    const again = demoCustomers(now);
    expect(again).toEqual(set);
    expect(again[0]).not.toBe(set[0]);
    expect(again[0].concerns).not.toBe(set[0].concerns);
    for (const customer of set) {
      expect(normalizeCustomer(customer)).toEqual(customer);
      expect(customer.currency).toBe("USD");
    }
  });

  it.each([
    ["atlas-home", "价格谈判", 72, 8600, "立即推进", "7-14 天", 2, 38600, 64, "今天", "明天", "A 级", "中"],
    ["solis-import", "已报价", 48, 15200, "已逾期", "15-30 天", 0, 0, 28, "3天前", "今天", "B 级", "中"],
    [
      "northwind-trading", "样品阶段", 63, 6450, "今日处理", "7-21 天", 1, 12800, 57, "昨天",
      "8月02日", "B 级", "低",
    ],
    ["orion-retail", "需求确认", 35, 4900, "正常跟进", "30-45 天", 0, 0, 22, "今天", "7月30日", "C 级", "中"],
  ] as const)("%s carries its figures", (id, stage, deal, amount, priority, close, orders,
    revenue, repurchase, last, next, value, risk) => {
    expect(byId.get(id)).toMatchObject({
      stage,
      dealProbability: deal,
      estimatedPurchaseAmount: amount,
      followUpPriority: priority,
      expectedCloseWindow: close,
      orderCount: orders,
      cumulativeRevenue: revenue,
      repurchaseProbability: repurchase,
      lastContactLabel: last,
      nextFollowUpLabel: next,
      customerValue: value,
      riskLevel: risk,
    });
  });

  it.each([
    ["atlas-home", "Atlas Home GmbH", "德国", "国际站", "折叠收纳箱", "1,000 件", "35 天内", "FOB Ningbo"],
    ["solis-import", "Solis Import LLC", "墨西哥", "展会", "户外折叠椅", "800 件", "45 天内", "CIF Manzanillo"],
    [
      "northwind-trading", "Northwind Trading", "美国", "邮件", "塑料收纳盒", "600 件", "40 天内",
      "FOB Shanghai",
    ],
    ["orion-retail", "Orion Retail FZE", "阿联酋", "国际站", "脏衣收纳篮", "500 件", "待确认", "CIF Jebel Ali"],
  ] as const)("%s carries its trade details", (id, company, country, source, product, quantity,
    delivery, term) => {
    expect(byId.get(id)).toMatchObject({
      company,
      country,
      source,
      coreProduct: product,
      estimatedQuantity: quantity,
      targetDelivery: delivery,
      tradeTerm: term,
    });
  });

  it.each([
    ["atlas-home", 3, 3, 1, 2, 3],
    ["solis-import", 1, 1, 1, 0, 1],
    ["northwind-trading", 1, 1, 1, 1, 1],
    ["orion-retail", 1, 1, 0, 0, 1],
  ])("%s has its lists", (id, concerns, communications, quotes, orders, analyses) => {
    const customer = byId.get(id)!;
    expect([
      customer.concerns.length,
      customer.communications.length,
      customer.quotes.length,
      customer.orders.length,
      customer.aiHistory.length,
    ]).toEqual([concerns, communications, quotes, orders, analyses]);
  });

  it("atlas-home's oldest contact was a call and its first analysis the first inquiry", () => {
    const atlas = byId.get("atlas-home")!;
    expect(atlas.communications.at(-1)?.channel).toBe("电话");
    expect(atlas.aiHistory.at(-1)).toMatchObject({ title: "第 1 次 · 初次询盘", dealProbability: 42 });
  });

  it("a showcase customer follows its row", () => {
    expect(byId.get("showcase-maple")).toMatchObject({
      company: "Maple Peak Imports",
      whatsapp: byId.get("showcase-maple")!.phone,
      address: "加拿大 · 样例客户地址",
      notes: "塔文盒子内置演示客户，可查看完整客户分析、报价和订单记录。",
      customerValue: "A 级",
      targetDelivery: "45 天内",
      lastContactLabel: "2天前",
      nextFollowUpLabel: "明天",
      concerns: [
        { label: "目标价格", status: "重点确认" },
        { label: "交期", status: "方案已提供" },
      ],
      quotes: [
        {
          id: "showcase-maple-quote-1",
          code: "QT-DEMO-04",
          issuedAt: "2027-03-14",
          products: "真空压缩袋 · 30,000 SETS",
          amount: 74800,
          currency: "USD",
          tradeTerm: "FOB Shanghai",
          status: "已报价",
        },
      ],
      orders: [
        {
          id: "showcase-maple-order-1",
          code: "SO-DEMO-04",
          orderedAt: "2026-04-14",
          amount: 68000,
          currency: "USD",
          status: "已完成",
        },
      ],
      createdAt: "2026-06-14T08:00:00.000Z",
      updatedAt: "2026-07-28T08:00:00.000Z",
    });
  });

  it.each([
    [1, "showcase-evergreen", "2天前", "明天"],
    [2, "showcase-maison", "3天前", "8月02日"],
    [3, "showcase-gulf", "1天前", "今天"],
    [10, "showcase-pacifica", "2天前", "明天"],
  ])("showcase row %i labels", (_k, id, last, next) => {
    expect(byId.get(id)).toMatchObject({ lastContactLabel: last, nextFollowUpLabel: next });
  });

  it("showcase web sites are the whole e-mail domain", () => {
    for (const customer of set.filter((c) => c.id.startsWith("showcase-"))) {
      expect(customer.website).toBe(customer.email.split("@")[1]);
      expect(customer.website).not.toBe("");
    }
  });

  it("every showcase quote lies in the current month, on day k + 10", () => {
    const showcase = set.filter((c) => c.id.startsWith("showcase-"));
    expect(showcase.map((c) => c.quotes[0].issuedAt)).toEqual(
      showcase.map((_c, index) => `2027-03-${index + 11}`),
    );
  });

  it("showcase quotes move into the current month in UTC", () => {
    const monthEnd = demoCustomers(new Date("2026-12-31T23:30:00-05:00"));
    expect(monthEnd.find((c) => c.id === "showcase-pacifica")!.quotes[0].issuedAt).toBe(
      "2027-01-20",
    );
  });
});
