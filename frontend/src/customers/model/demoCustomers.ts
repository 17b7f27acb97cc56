// The interface's own example customers, shown in a browser without the desktop program and
// when the customer book cannot be loaded. Contact details are invented.
//
// Every date is counted from the local day the set is built (foundation/demo/demoCalendar),
// as the host dates the books it seeds: follow-ups fall today and in the coming days, the
// last contacts and analyses in the days before, quotations were issued in the last two weeks
// and are still within their 15 days, the showcase orders were completed last month. The
// records' own times (created, updated) lie before that day.
import type { CustomerAIAnalysis, CustomerCommunication, CustomerConcern, CustomerOrder, CustomerQuote, CustomerRecord } from "../api/types";
import { blankCustomer } from "../api/blankCustomer";
import { twoDigits } from "../../foundation/calendar/localCalendar";
import { normalizeCustomer } from "./normalizeCustomer";
import {
  codeDateText,
  demoCalendar,
  isoDateText,
  monthDayLabel,
  paddedMonthDayText,
  type CalendarDay,
  type DemoCalendar,
} from "../../foundation/demo/demoCalendar";

// The local time of day of the records' own times.
const SEED_HOUR = 16;

const concern = (label: string, status: string): CustomerConcern => ({ label, status });

function chat(
  id: string,
  occurredAt: string,
  channel: string,
  title: string,
  summary: string,
): CustomerCommunication {
  // Only a summary, as the host's seed has it: no AI summary was ever made of these.
  return { id, occurredAt, channel, title, summary, originalContent: "", aiSummary: "", note: "" };
}

function quote(
  id: string,
  code: string,
  issuedAt: string,
  products: string,
  amount: number,
  tradeTerm: string,
  status: string,
): CustomerQuote {
  return { id, code, issuedAt, products, amount, currency: "USD", tradeTerm, status };
}

function order(id: string, code: string, orderedAt: CalendarDay, amount: number): CustomerOrder {
  return { id, code, orderedAt: isoDateText(orderedAt), amount, currency: "USD", status: "已完成" };
}

// "QT-270104": a quotation or order code carrying its day.
const datedCode = (prefix: string, date: CalendarDay): string => `${prefix}-${codeDateText(date)}`;

// The label of a follow-up `days` after the seed day, as the home page writes a chosen day.
function nextFollowUpLabel(calendar: DemoCalendar, days: number): string {
  if (days === 0) return "今天";
  if (days === 1) return "明天";
  return monthDayLabel(calendar.day(days));
}

function analysis(
  id: string,
  analyzedAt: string,
  title: string,
  summary: string,
  dealProbability: number,
): CustomerAIAnalysis {
  return { id, analyzedAt, title, summary, dealProbability };
}

function atlasHome(calendar: DemoCalendar): CustomerRecord {
  const quoted = calendar.day(-8); // valid 15 days: it expires next week
  const firstCall = calendar.day(-14);
  const quoteCode = datedCode("QT", quoted);
  const secondOrder = calendar.day(-71);
  const firstOrder = calendar.day(-232);
  return {
    ...blankCustomer("atlas-home"),
    company: "Atlas Home GmbH",
    country: "德国",
    contactName: "Lena Hoffmann",
    jobTitle: "采购经理",
    phone: "+49 40 5550 1820",
    email: "lena.hoffmann@atlas-home.example",
    whatsapp: "+49 151 5550 1820",
    wechat: "lena_atlas",
    alibabaAccount: "atlas-home-eu",
    website: "atlas-home.example",
    address: "Hamburg, Germany",
    source: "国际站",
    notes: "首选 WhatsApp 联系，工作时间为欧洲中部时间。",
    stage: "价格谈判",
    dealProbability: 72,
    estimatedPurchaseAmount: 8600,
    currency: "USD",
    followUpPriority: "立即推进",
    expectedCloseWindow: "7-14 天",
    orderCount: 2,
    cumulativeRevenue: 38600,
    repurchaseProbability: 64,
    lastContactLabel: "今天",
    nextFollowUpLabel: nextFollowUpLabel(calendar, 1),
    customerValue: "A 级",
    riskLevel: "中",
    coreProduct: "折叠收纳箱",
    estimatedQuantity: "1,000 件",
    targetDelivery: "35 天内",
    tradeTerm: "FOB Ningbo",
    concerns: [
      concern("交期", "正在处理"),
      concern("付款安全", "未解决"),
      concern("包装强度", "已提供方案"),
    ],
    communications: [
      chat(
        "atlas-chat-3",
        "今天 14:20",
        "国际站",
        "确认首单数量",
        "客户确认 1,000 件，但要求 35 天内完成并询问分批发货。",
      ),
      chat(
        "atlas-chat-2",
        paddedMonthDayText(quoted),
        "报价",
        `报价单 ${quoteCode}`,
        "USD 8.60 / PCS，FOB Ningbo，有效期 15 天。",
      ),
      chat(
        "atlas-chat-1",
        paddedMonthDayText(firstCall),
        "电话",
        "初次电话沟通",
        "客户介绍德国门店的收纳品类计划，索取目录和参考价。",
      ),
    ],
    quotes: [
      quote(
        "atlas-quote-1",
        quoteCode,
        isoDateText(quoted),
        "折叠收纳箱 · 1,000 件",
        8600,
        "FOB Ningbo",
        "谈判中",
      ),
    ],
    orders: [
      order("atlas-order-2", datedCode("SO", secondOrder), secondOrder, 21600),
      order("atlas-order-1", datedCode("SO", firstOrder), firstOrder, 17000),
    ],
    aiHistory: [
      analysis("atlas-ai-3", "今天 14:28", "第 3 次 · 价格谈判", "数量和规格已确认，主要阻碍是交期与付款安全。", 72),
      analysis("atlas-ai-2", paddedMonthDayText(quoted), "第 2 次 · 已报价", "客户开始比较交期与付款条件。", 60),
      analysis(
        "atlas-ai-1",
        paddedMonthDayText(firstCall),
        "第 1 次 · 初次询盘",
        "客户需求尚在收集阶段，重点关注价格区间和起订量。",
        42,
      ),
    ],
    createdAt: calendar.at(calendar.day(-250), SEED_HOUR, 0),
    // The last analysis's time of day.
    updatedAt: calendar.at(calendar.day(-1), 14, 28),
  };
}

function solisImport(calendar: DemoCalendar): CustomerRecord {
  const created = calendar.day(-10);
  const stamp = calendar.at(created, SEED_HOUR, 0);
  return {
    ...blankCustomer("solis-import"),
    company: "Solis Import LLC",
    country: "墨西哥",
    contactName: "Diego Ramírez",
    email: "diego@solis-import.example",
    source: "展会",
    stage: "已报价",
    dealProbability: 48,
    estimatedPurchaseAmount: 15200,
    currency: "USD",
    followUpPriority: "已逾期",
    expectedCloseWindow: "15-30 天",
    repurchaseProbability: 28,
    lastContactLabel: "3天前",
    nextFollowUpLabel: nextFollowUpLabel(calendar, 0),
    customerValue: "B 级",
    riskLevel: "中",
    coreProduct: "户外折叠椅",
    estimatedQuantity: "800 件",
    targetDelivery: "45 天内",
    tradeTerm: "CIF Manzanillo",
    concerns: [concern("价格", "待回应")],
    communications: [
      chat("solis-chat-1", "3天前", "展会", "展会后报价跟进", "客户认为单价偏高，希望按 800 件重新核算 CIF 价格。"),
    ],
    quotes: [
      quote(
        "solis-quote-1",
        datedCode("QT", created),
        isoDateText(created),
        "户外折叠椅 · 800 件",
        15200,
        "CIF Manzanillo",
        "已报价",
      ),
    ],
    aiHistory: [
      analysis("solis-ai-1", "3天前", "第 1 次 · 已报价", "客户对价格敏感，需要尽快给出调整方案。", 48),
    ],
    createdAt: stamp,
    updatedAt: stamp,
  };
}

function northwindTrading(calendar: DemoCalendar): CustomerRecord {
  const quoted = calendar.day(-13);
  const ordered = calendar.day(-166);
  const stamp = calendar.at(calendar.day(-197), SEED_HOUR, 0);
  return {
    ...blankCustomer("northwind-trading"),
    company: "Northwind Trading",
    country: "美国",
    contactName: "Emily Carter",
    email: "emily.carter@northwind-trading.example",
    source: "邮件",
    stage: "样品阶段",
    dealProbability: 63,
    estimatedPurchaseAmount: 6450,
    currency: "USD",
    followUpPriority: "今日处理",
    expectedCloseWindow: "7-21 天",
    orderCount: 1,
    cumulativeRevenue: 12800,
    repurchaseProbability: 57,
    lastContactLabel: "昨天",
    nextFollowUpLabel: nextFollowUpLabel(calendar, 5),
    customerValue: "B 级",
    riskLevel: "低",
    coreProduct: "塑料收纳盒",
    estimatedQuantity: "600 件",
    targetDelivery: "40 天内",
    tradeTerm: "FOB Shanghai",
    concerns: [concern("样品", "运输中")],
    communications: [
      chat("northwind-chat-1", "昨天", "邮件", "样品寄送通知", "样品已寄出，客户收到后安排质量检测。"),
    ],
    quotes: [
      quote(
        "northwind-quote-1",
        datedCode("QT", quoted),
        isoDateText(quoted),
        "塑料收纳盒 · 600 件",
        6450,
        "FOB Shanghai",
        "样品阶段",
      ),
    ],
    orders: [order("northwind-order-1", datedCode("SO", ordered), ordered, 12800)],
    aiHistory: [
      analysis("northwind-ai-1", "昨天", "第 1 次 · 样品阶段", "老客户复购意向明确，样品确认后即可下单。", 63),
    ],
    createdAt: stamp,
    updatedAt: stamp,
  };
}

function orionRetail(calendar: DemoCalendar): CustomerRecord {
  const stamp = calendar.at(calendar.day(-1), 10, 0);
  return {
    ...blankCustomer("orion-retail"),
    company: "Orion Retail FZE",
    country: "阿联酋",
    contactName: "Omar Haddad",
    email: "omar@orion-retail.example",
    source: "国际站",
    stage: "需求确认",
    dealProbability: 35,
    estimatedPurchaseAmount: 4900,
    currency: "USD",
    followUpPriority: "正常跟进",
    expectedCloseWindow: "30-45 天",
    repurchaseProbability: 22,
    lastContactLabel: "今天",
    nextFollowUpLabel: nextFollowUpLabel(calendar, 2),
    customerValue: "C 级",
    riskLevel: "中",
    coreProduct: "脏衣收纳篮",
    estimatedQuantity: "500 件",
    targetDelivery: "待确认",
    tradeTerm: "CIF Jebel Ali",
    concerns: [concern("定制", "待确认")],
    communications: [
      chat("orion-chat-1", "今天", "国际站", "定制需求询问", "客户询问脏衣篮能否定制颜色和印刷 Logo。"),
    ],
    aiHistory: [
      analysis("orion-ai-1", "今天", "第 1 次 · 需求确认", "需求仍在确认，定制细节决定后续报价。", 35),
    ],
    createdAt: stamp,
    updatedAt: stamp,
  };
}

interface ShowcaseRow {
  id: string;
  company: string;
  country: string;
  contactName: string;
  jobTitle: string;
  phone: string;
  email: string;
  coreProduct: string;
  quantity: string;
  stage: string;
  priority: string;
  closeWindow: string;
  tradeTerm: string;
  source: string;
  risk: string;
  mainConcern: string;
  deal: number;
  repurchase: number;
  orders: number;
  amount: number;
  revenue: number;
}

const showcaseRows: readonly ShowcaseRow[] = [
  {
    id: "showcase-evergreen", company: "Evergreen Retail Ltd", country: "英国",
    contactName: "Oliver Bennett", jobTitle: "Category Buyer", phone: "+44 20 5550 0101",
    email: "oliver@evergreen-retail.example", coreProduct: "折叠收纳箱", quantity: "12,000 PCS",
    stage: "价格谈判", priority: "立即推进", closeWindow: "7-14 天", tradeTerm: "FOB Ningbo", source: "国际站",
    risk: "低", mainConcern: "年度框架价", deal: 78, repurchase: 76, orders: 3, amount: 128000,
    revenue: 186000,
  },
  {
    id: "showcase-maison", company: "Maison Lumiere SAS", country: "法国",
    contactName: "Camille Laurent", jobTitle: "Sourcing Manager", phone: "+33 1 5550 0202",
    email: "camille@maison-lumiere.example", coreProduct: "太阳能庭院灯", quantity: "8,500 PCS",
    stage: "样品阶段", priority: "今日处理", closeWindow: "15-30 天", tradeTerm: "CIF Le Havre",
    source: "展会", risk: "中", mainConcern: "CE 认证", deal: 66, repurchase: 68, orders: 2,
    amount: 96500, revenue: 72000,
  },
  {
    id: "showcase-gulf", company: "Gulf Horizon Trading", country: "阿联酋",
    contactName: "Khalid Mansour", jobTitle: "Purchasing Director", phone: "+971 4 555 0303",
    email: "khalid@gulf-horizon.example", coreProduct: "便携露营椅", quantity: "15,000 PCS",
    stage: "待付款", priority: "立即推进", closeWindow: "3-7 天", tradeTerm: "CIF Jebel Ali",
    source: "客户转介绍", risk: "低", mainConcern: "分批交付", deal: 84, repurchase: 81, orders: 4,
    amount: 185000, revenue: 248000,
  },
  {
    id: "showcase-maple", company: "Maple Peak Imports", country: "加拿大",
    contactName: "Ethan Clarke", jobTitle: "Import Manager", phone: "+1 604 555 0404",
    email: "ethan@maplepeak-imports.example", coreProduct: "真空压缩袋", quantity: "30,000 SETS",
    stage: "已报价", priority: "正常跟进", closeWindow: "15-30 天", tradeTerm: "FOB Shanghai", source: "邮件",
    risk: "中", mainConcern: "目标价格", deal: 57, repurchase: 55, orders: 1, amount: 74800,
    revenue: 68000,
  },
  {
    id: "showcase-nordic", company: "Nordic Living AB", country: "瑞典",
    contactName: "Sofia Lindqvist", jobTitle: "Product Buyer", phone: "+46 8 555 0505",
    email: "sofia@nordic-living.example", coreProduct: "竹制脏衣篮", quantity: "9,000 PCS",
    stage: "价格谈判", priority: "今日处理", closeWindow: "7-21 天", tradeTerm: "CIF Gothenburg",
    source: "独立站", risk: "低", mainConcern: "FSC 材料证明", deal: 73, repurchase: 72, orders: 3,
    amount: 112000, revenue: 156000,
  },
  {
    id: "showcase-sakura", company: "Sakura Commerce Co.", country: "日本",
    contactName: "Yuki Tanaka", jobTitle: "Merchandiser", phone: "+81 3 5550 0606",
    email: "yuki@sakura-commerce.example", coreProduct: "硅胶厨房套装", quantity: "6,000 SETS",
    stage: "需求确认", priority: "正常跟进", closeWindow: "30-45 天", tradeTerm: "FOB Shenzhen",
    source: "国际站", risk: "中", mainConcern: "食品接触测试", deal: 42, repurchase: 49, orders: 1,
    amount: 68000, revenue: 53000,
  },
  {
    id: "showcase-andina", company: "Andina Market SpA", country: "智利",
    contactName: "Valentina Rojas", jobTitle: "Compras", phone: "+56 2 5550 0707",
    email: "valentina@andina-market.example", coreProduct: "折叠收纳箱", quantity: "8,000 PCS",
    stage: "已报价", priority: "今日处理", closeWindow: "15-30 天", tradeTerm: "CIF San Antonio",
    source: "展会", risk: "中", mainConcern: "海运成本", deal: 61, repurchase: 63, orders: 2,
    amount: 89500, revenue: 94000,
  },
  {
    id: "showcase-southern", company: "Southern Cross Home", country: "澳大利亚",
    contactName: "Jack Wilson", jobTitle: "Buying Manager", phone: "+61 2 5550 0808",
    email: "jack@southerncross-home.example", coreProduct: "太阳能庭院灯", quantity: "20,000 PCS",
    stage: "待付款", priority: "立即推进", closeWindow: "3-7 天", tradeTerm: "CIF Sydney", source: "老客户复购",
    risk: "低", mainConcern: "旺季船期", deal: 88, repurchase: 86, orders: 5, amount: 240000,
    revenue: 315000,
  },
  {
    id: "showcase-rheinhaus", company: "RheinHaus Einkauf GmbH", country: "德国",
    contactName: "Jonas Weber", jobTitle: "Einkaufsleiter", phone: "+49 221 5550 0909",
    email: "jonas@rheinhaus-einkauf.example", coreProduct: "便携露营椅", quantity: "11,000 PCS",
    stage: "样品阶段", priority: "今日处理", closeWindow: "7-21 天", tradeTerm: "FOB Ningbo", source: "国际站",
    risk: "低", mainConcern: "承重测试", deal: 69, repurchase: 74, orders: 3, amount: 135000,
    revenue: 204000,
  },
  {
    id: "showcase-pacifica", company: "Pacifica Retail Group", country: "美国",
    contactName: "Ava Martinez", jobTitle: "Senior Buyer", phone: "+1 415 555 1010",
    email: "ava@pacifica-retail.example", coreProduct: "真空压缩袋", quantity: "45,000 SETS",
    stage: "已报价", priority: "正常跟进", closeWindow: "15-45 天", tradeTerm: "FOB Shanghai", source: "邮件",
    risk: "中", mainConcern: "零售包装", deal: 52, repurchase: 67, orders: 2, amount: 158000,
    revenue: 172000,
  },
];

const NEXT_IN_DAYS = [0, 1, 5];

// Row k was quoted 12 - k days ago, but within the current month so that the home page counts
// it among this month's quotations; its order was completed last month on day k + 10, and the
// customer was created two months back, before its order.
function showcaseCustomer(row: ShowcaseRow, k: number, calendar: DemoCalendar): CustomerRecord {
  const d = k + 10;
  const recent = calendar.day(k - 12);
  const monthBegan = calendar.dayOfMonth(0, 1);
  const quoted = recent < monthBegan ? monthBegan : recent;
  const updated = calendar.day(-1);
  const lastContact = `${(k % 3) + 1}天前`;
  return {
    ...blankCustomer(row.id),
    company: row.company,
    country: row.country,
    contactName: row.contactName,
    jobTitle: row.jobTitle,
    phone: row.phone,
    email: row.email,
    whatsapp: row.phone,
    website: row.email.slice(row.email.indexOf("@") + 1),
    address: `${row.country} · 样例客户地址`,
    source: row.source,
    notes: "塔文盒子内置演示客户，可查看完整客户分析、报价和订单记录。",
    stage: row.stage,
    dealProbability: row.deal,
    estimatedPurchaseAmount: row.amount,
    currency: "USD",
    followUpPriority: row.priority,
    expectedCloseWindow: row.closeWindow,
    orderCount: row.orders,
    cumulativeRevenue: row.revenue,
    repurchaseProbability: row.repurchase,
    lastContactLabel: lastContact,
    nextFollowUpLabel: nextFollowUpLabel(calendar, NEXT_IN_DAYS[k % 3]),
    customerValue: "A 级",
    riskLevel: row.risk,
    coreProduct: row.coreProduct,
    estimatedQuantity: row.quantity,
    targetDelivery: "45 天内",
    tradeTerm: row.tradeTerm,
    concerns: [concern(row.mainConcern, "重点确认"), concern("交期", "方案已提供")],
    communications: [
      chat(
        `${row.id}-chat-1`,
        lastContact,
        row.source,
        "新一轮采购沟通",
        `客户计划采购 ${row.coreProduct} ${row.quantity}，正在确认${row.mainConcern}和付款节点。`,
      ),
    ],
    quotes: [
      quote(
        `${row.id}-quote-1`,
        `QT-DEMO-${twoDigits(k)}`,
        isoDateText(quoted),
        `${row.coreProduct} · ${row.quantity}`,
        row.amount,
        row.tradeTerm,
        row.stage,
      ),
    ],
    orders: [order(`${row.id}-order-1`, `SO-DEMO-${twoDigits(k)}`, calendar.dayOfMonth(-1, d), row.revenue)],
    aiHistory: [
      analysis(
        `${row.id}-ai-1`,
        isoDateText(updated),
        "AI 客户机会分析",
        `客户需求明确，当前核心顾虑是${row.mainConcern}；建议围绕交期、样品和付款节点推进。`,
        row.deal,
      ),
    ],
    createdAt: calendar.at(calendar.dayOfMonth(-2, d), SEED_HOUR, 0),
    updatedAt: calendar.at(updated, SEED_HOUR, 0),
  };
}

// A fresh list on every call, dated from the day of `now`: callers may change the records
// they get.
export function demoCustomers(now: Date = new Date()): CustomerRecord[] {
  const calendar = demoCalendar(now);
  return [
    atlasHome(calendar),
    solisImport(calendar),
    northwindTrading(calendar),
    orionRetail(calendar),
    ...showcaseRows.map((row, index) => showcaseCustomer(row, index + 1, calendar)),
  ].map(normalizeCustomer);
}
