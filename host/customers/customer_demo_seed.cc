/*
 * Builds the sample customer records from one seed moment, mixing hand-written text with two
 * constant tables. demoCustomers makes a single DemoCalendar and hands it to every builder, so all
 * counted dates share one seed day. Each builder starts from newCustomerRecord, which supplies the
 * empty lists and starting labels, and then overwrites fields. A showcase record is filled in
 * three passes, where the history pass reads a label that the sales pass has set. The records are
 * returned by value and nothing is stored here.
 */
#include "customers/customer_demo_seed.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// Every date is counted from the seed day (storage/demo_calendar.h): follow-ups fall today
// and in the coming days, the last contacts and analyses in the days before it, quotations
// were issued in the last two weeks and are still within their 15 days, the showcase orders
// were completed last month. The seed's own times (created, updated) lie before the seed
// day, so no record claims a time after the book was first opened.

namespace tb {
namespace {

using Date = DemoCalendar::Date;

// The local time of day of the seed's own times.
constexpr int kSeedHour = 16;

// Pads to two digits with a leading zero, so 1 gives "01" and 10 gives "10"; a number above 99
// keeps all its digits.
std::string twoDigits(int n) {
  // Sixteen bytes hold a 32-bit int of up to eleven characters with its terminator; snprintf would
  // cut a longer text rather than overrun.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Sets the five texts the demo uses and leaves originalContent, aiSummary and note empty.
CustomerCommunication communication(std::string id, std::string occurredAt, std::string channel,
                                    std::string title, std::string summary) {
  CustomerCommunication c;
  c.id = std::move(id);
  c.occurredAt = std::move(occurredAt);
  c.channel = std::move(channel);
  c.title = std::move(title);
  c.summary = std::move(summary);
  return c;
}

CustomerAIAnalysis analysis(std::string id, std::string analyzedAt, std::string title,
                            std::string summary, std::int64_t dealProbability) {
  // The braces fill CustomerAIAnalysis by position, so the values must follow its declared order;
  // the first four are all strings, and a swap among them would still compile.
  return {std::move(id), std::move(analyzedAt), std::move(title), std::move(summary),
          dealProbability};
}

CustomerOrder completedOrder(std::string id, std::string code, Date orderedAt, double amount) {
  // Also filled by position. Every order built here is in USD and already completed.
  return {std::move(id), std::move(code), isoDateText(orderedAt), amount, "USD", "已完成"};
}

// "QT-270104": a quotation or order code carrying its day.
std::string datedCode(const char* prefix, Date date) {
  // The conversion to std::string comes first because two char pointers cannot be added.
  return std::string(prefix) + "-" + codeDateText(date);
}

// The label of a follow-up `days` after the seed day, as the home page writes a chosen day.
std::string nextFollowUpLabel(const DemoCalendar& calendar, int days) {
  // 0 and 1 become the words for today and tomorrow; any other offset, such as 5, becomes the
  // month and day of that calendar day.
  if (days == 0) return "今天";
  if (days == 1) return "明天";
  return monthDayLabel(calendar.day(days));
}

// The one customer written out in full. Its quotation, chats, analyses and totals repeat each
// other's figures, so a change to one needs the same change in its partners.
CustomerRecord atlasHome(const DemoCalendar& calendar) {
  const Date quoted = calendar.day(-8);  // valid 15 days: it expires next week
  // Built once and used in both the chat title and the quotation, so the two show the same code.
  const std::string quoteCode = datedCode("QT", quoted);
  CustomerRecord c = newCustomerRecord("atlas-home");
  c.company = "Atlas Home GmbH";
  c.country = "德国";
  c.contactName = "Lena Hoffmann";
  c.jobTitle = "采购经理";
  c.phone = "+49 40 5550 1820";
  c.email = "lena.hoffmann@atlas-home.example";
  c.whatsapp = "+49 151 5550 1820";
  c.wechat = "lena_atlas";
  c.alibabaAccount = "atlas-home-eu";
  c.website = "atlas-home.example";
  c.address = "Hamburg, Germany";
  c.source = "国际站";
  c.notes = "首选 WhatsApp 联系，工作时间为欧洲中部时间。";
  c.stage = "价格谈判";
  c.dealProbability = 72;
  // 1,000 pieces at USD 8.60 make 8600, the figure the quotation below carries as well.
  c.estimatedPurchaseAmount = 8600;
  c.currency = "USD";
  c.followUpPriority = "立即推进";
  c.expectedCloseWindow = "7-14 天";
  // Matches the two orders listed below, whose 21600 and 17000 add up to the 38600 of
  // cumulativeRevenue.
  c.orderCount = 2;
  c.cumulativeRevenue = 38600;
  c.repurchaseProbability = 64;
  c.lastContactLabel = "今天";
  c.nextFollowUpLabel = nextFollowUpLabel(calendar, 1);
  c.customerValue = "A 级";
  c.riskLevel = "中";
  c.coreProduct = "折叠收纳箱";
  c.estimatedQuantity = "1,000 件";
  c.targetDelivery = "35 天内";
  c.tradeTerm = "FOB Ningbo";
  c.concerns = {{"交期", "正在处理"}, {"付款安全", "未解决"}, {"包装强度", "已提供方案"}};
  // Newest first: today's chat stands before the quotation sent eight days earlier. The orders and
  // analyses below keep the same order.
  c.communications = {
      communication("atlas-chat-3", "今天 14:20", "国际站", "确认首单数量",
                    "客户确认 1,000 件，但要求 35 天内完成并询问分批发货。"),
      communication("atlas-chat-2", paddedMonthDayText(quoted), "报价", "报价单 " + quoteCode,
                    "USD 8.60 / PCS，FOB Ningbo，有效期 15 天。"),
  };
  // Filled by name, so products and tradeTerm stay empty.
  CustomerQuote quote;
  quote.id = "atlas-quote-1";
  quote.code = quoteCode;
  quote.issuedAt = isoDateText(quoted);
  quote.amount = 8600;
  quote.currency = "USD";
  quote.status = "谈判中";
  c.quotes = {quote};
  // Each order day goes into both the order's code and its date, so the two cannot drift apart.
  const Date secondOrder = calendar.day(-71);
  const Date firstOrder = calendar.day(-232);
  c.orders = {completedOrder("atlas-order-2", datedCode("SO", secondOrder), secondOrder, 21600),
              completedOrder("atlas-order-1", datedCode("SO", firstOrder), firstOrder, 17000)};
  // The newest entry's 72 equals dealProbability above.
  c.aiHistory = {
      analysis("atlas-ai-3", "今天 14:28", "第 3 次 · 价格谈判",
               "数量和规格已确认，主要阻碍是交期与付款安全。", 72),
      analysis("atlas-ai-2", paddedMonthDayText(quoted), "第 2 次 · 已报价",
               "客户开始比较交期与付款条件。", 60),
  };
  // 250 days back is 18 days before the first order, so the customer exists before it buys.
  c.createdAt = calendar.at(calendar.day(-250), kSeedHour, 0);
  c.updatedAt = calendar.at(calendar.day(-1), 14, 28);  // the last analysis's time of day
  return c;
}

// The three smaller demonstration customers: a handful of sales figures and nothing else.
struct BriefCustomer {
  // The text fields point at string literals, which live as long as the program; briefCustomer
  // copies them into the record's own strings.
  const char* id;
  const char* company;
  const char* country;
  const char* contactName;
  const char* stage;
  std::int64_t deal;
  double amount;
  const char* priority;
  const char* closeWindow;
  std::int64_t orders;
  double revenue;
  std::int64_t repurchase;
  const char* lastContact;
  // An offset for nextFollowUpLabel: 0 reads as today, 2 as a month and day.
  int nextFollowUpInDays;
  const char* coreProduct;
  int createdDaysAgo;  // both created and updated then
  int createdHour;
};

// Values are matched to BriefCustomer by position. Solis Import is created ten days back at
// kSeedHour, Orion Retail one day back at 10:00.
constexpr BriefCustomer kBriefCustomers[] = {
    {"solis-import", "Solis Import LLC", "墨西哥", "Diego Ramírez", "已报价", 48, 15200, "已逾期",
     "15-30 天", 0, 0, 28, "3天前", 0, "户外折叠椅", 10, kSeedHour},
    {"northwind-trading", "Northwind Trading", "美国", "Emily Carter", "样品阶段", 63, 6450,
     "今日处理", "7-21 天", 1, 12800, 57, "昨天", 5, "塑料收纳盒", 197, kSeedHour},
    {"orion-retail", "Orion Retail FZE", "阿联酋", "Omar Haddad", "需求确认", 35, 4900, "正常跟进",
     "30-45 天", 0, 0, 22, "今天", 2, "脏衣收纳篮", 1, 10},
};

// Replaces all six starting labels of newCustomerRecord but keeps its lists empty, so Northwind
// Trading has an orderCount of 1 and no order entry.
CustomerRecord briefCustomer(const BriefCustomer& row, const DemoCalendar& calendar) {
  CustomerRecord c = newCustomerRecord(row.id);
  c.company = row.company;
  c.country = row.country;
  c.contactName = row.contactName;
  c.stage = row.stage;
  c.dealProbability = row.deal;
  c.estimatedPurchaseAmount = row.amount;
  c.currency = "USD";
  c.followUpPriority = row.priority;
  c.expectedCloseWindow = row.closeWindow;
  c.orderCount = row.orders;
  c.cumulativeRevenue = row.revenue;
  c.repurchaseProbability = row.repurchase;
  c.lastContactLabel = row.lastContact;
  c.nextFollowUpLabel = nextFollowUpLabel(calendar, row.nextFollowUpInDays);
  c.coreProduct = row.coreProduct;
  c.customerValue = "B 级";
  c.riskLevel = "中";
  // The table counts days back as positive numbers, hence the minus: 197 becomes day(-197).
  c.createdAt = calendar.at(calendar.day(-row.createdDaysAgo), row.createdHour, 0);
  c.updatedAt = c.createdAt;
  return c;
}

// Sixteen text fields come before the five numbers, and the table fills them by position, so two
// swapped texts in a row would compile and only show in the finished record.
struct ShowcaseRow {
  const char* id;
  const char* company;
  const char* country;
  const char* contactName;
  const char* jobTitle;
  const char* phone;
  const char* email;
  const char* coreProduct;
  const char* quantity;
  const char* stage;
  const char* priority;
  const char* closeWindow;
  const char* tradeTerm;
  const char* source;
  const char* risk;
  const char* mainConcern;
  std::int64_t deal;
  std::int64_t repurchase;
  std::int64_t orders;
  double amount;
  // Used twice, as cumulativeRevenue and as the amount of the single listed order, so the two
  // agree whatever the order count says.
  double revenue;
};

// clang-format off
constexpr ShowcaseRow kShowcaseRows[] = {
    {"showcase-evergreen", "Evergreen Retail Ltd", "英国", "Oliver Bennett", "Category Buyer",
     "+44 20 5550 0101", "oliver@evergreen-retail.example", "折叠收纳箱", "12,000 PCS", "价格谈判",
     "立即推进", "7-14 天", "FOB Ningbo", "国际站", "低", "年度框架价", 78, 76, 3, 128000, 186000},
    {"showcase-maison", "Maison Lumiere SAS", "法国", "Camille Laurent", "Sourcing Manager",
     "+33 1 5550 0202", "camille@maison-lumiere.example", "太阳能庭院灯", "8,500 PCS", "样品阶段",
     "今日处理", "15-30 天", "CIF Le Havre", "展会", "中", "CE 认证", 66, 68, 2, 96500, 72000},
    {"showcase-gulf", "Gulf Horizon Trading", "阿联酋", "Khalid Mansour", "Purchasing Director",
     "+971 4 555 0303", "khalid@gulf-horizon.example", "便携露营椅", "15,000 PCS", "待付款",
     "立即推进", "3-7 天", "CIF Jebel Ali", "客户转介绍", "低", "分批交付", 84, 81, 4, 185000, 248000},
    {"showcase-maple", "Maple Peak Imports", "加拿大", "Ethan Clarke", "Import Manager",
     "+1 604 555 0404", "ethan@maplepeak-imports.example", "真空压缩袋", "30,000 SETS", "已报价",
     "正常跟进", "15-30 天", "FOB Shanghai", "邮件", "中", "目标价格", 57, 55, 1, 74800, 68000},
    {"showcase-nordic", "Nordic Living AB", "瑞典", "Sofia Lindqvist", "Product Buyer",
     "+46 8 555 0505", "sofia@nordic-living.example", "竹制脏衣篮", "9,000 PCS", "价格谈判",
     "今日处理", "7-21 天", "CIF Gothenburg", "独立站", "低", "FSC 材料证明", 73, 72, 3, 112000, 156000},
    {"showcase-sakura", "Sakura Commerce Co.", "日本", "Yuki Tanaka", "Merchandiser",
     "+81 3 5550 0606", "yuki@sakura-commerce.example", "硅胶厨房套装", "6,000 SETS", "需求确认",
     "正常跟进", "30-45 天", "FOB Shenzhen", "国际站", "中", "食品接触测试", 42, 49, 1, 68000, 53000},
    {"showcase-andina", "Andina Market SpA", "智利", "Valentina Rojas", "Compras",
     "+56 2 5550 0707", "valentina@andina-market.example", "折叠收纳箱", "8,000 PCS", "已报价",
     "今日处理", "15-30 天", "CIF San Antonio", "展会", "中", "海运成本", 61, 63, 2, 89500, 94000},
    {"showcase-southern", "Southern Cross Home", "澳大利亚", "Jack Wilson", "Buying Manager",
     "+61 2 5550 0808", "jack@southerncross-home.example", "太阳能庭院灯", "20,000 PCS", "待付款",
     "立即推进", "3-7 天", "CIF Sydney", "老客户复购", "低", "旺季船期", 88, 86, 5, 240000, 315000},
    {"showcase-rheinhaus", "RheinHaus Einkauf GmbH", "德国", "Jonas Weber", "Einkaufsleiter",
     "+49 221 5550 0909", "jonas@rheinhaus-einkauf.example", "便携露营椅", "11,000 PCS", "样品阶段",
     "今日处理", "7-21 天", "FOB Ningbo", "国际站", "低", "承重测试", 69, 74, 3, 135000, 204000},
    {"showcase-pacifica", "Pacifica Retail Group", "美国", "Ava Martinez", "Senior Buyer",
     "+1 415 555 1010", "ava@pacifica-retail.example", "真空压缩袋", "45,000 SETS", "已报价",
     "正常跟进", "15-45 天", "FOB Shanghai", "邮件", "中", "零售包装", 52, 67, 2, 158000, 172000},
};
// clang-format on

// The e-mail address's domain without a leading "www." label.
std::string websiteOf(std::string_view email) {
  // Without an '@', find gives npos, adding 1 wraps to 0 and the whole text is kept.
  // "oliver@evergreen-retail.example" gives "evergreen-retail.example".
  std::string_view domain = email.substr(email.find('@') + 1);
  if (domain.starts_with("www.")) domain.remove_prefix(4);
  return std::string(domain);
}

// The phone number doubles as the WhatsApp number and the website is derived from the e-mail
// address; wechat and alibabaAccount stay empty.
void fillShowcaseContact(CustomerRecord& c, const ShowcaseRow& row) {
  c.company = row.company;
  c.country = row.country;
  c.contactName = row.contactName;
  c.jobTitle = row.jobTitle;
  c.phone = row.phone;
  c.email = row.email;
  c.whatsapp = row.phone;
  c.website = websiteOf(row.email);
  c.address = std::string(row.country) + " · 样例客户地址";
  c.source = row.source;
  c.notes = "塔文盒子内置演示客户，可查看完整客户分析、报价和订单记录。";
}

// Here k is the row's number, counted from 1, and it varies only the two contact labels. This must
// run before fillShowcaseHistory, which reads lastContactLabel.
void fillShowcaseSales(CustomerRecord& c, const ShowcaseRow& row, int k,
                       const DemoCalendar& calendar) {
  // Indexed by k % 3: row 1 gets 1 day, row 2 gets 5, row 3 gets 0, and row 4 starts again at 1.
  static constexpr int kNextInDays[] = {0, 1, 5};
  c.stage = row.stage;
  c.followUpPriority = row.priority;
  c.expectedCloseWindow = row.closeWindow;
  c.riskLevel = row.risk;
  c.coreProduct = row.coreProduct;
  c.estimatedQuantity = row.quantity;
  c.tradeTerm = row.tradeTerm;
  c.dealProbability = row.deal;
  c.repurchaseProbability = row.repurchase;
  c.orderCount = row.orders;
  c.cumulativeRevenue = row.revenue;
  c.estimatedPurchaseAmount = row.amount;
  c.currency = "USD";
  c.customerValue = "A 级";
  c.targetDelivery = "45 天内";
  // Gives one to three days ago: row 1 has 1 % 3 + 1 = 2, row 2 has 3 and row 3 has 1.
  c.lastContactLabel = std::to_string(k % 3 + 1) + "天前";
  c.nextFollowUpLabel = nextFollowUpLabel(calendar, kNextInDays[k % 3]);
}

// Row k was quoted 12 - k days ago, but within the seed day's month so that the home page
// counts it among this month's quotations; its order was completed last month on day k + 10.
void fillShowcaseHistory(CustomerRecord& c, const ShowcaseRow& row, int k,
                         const DemoCalendar& calendar) {
  // A std::string, since the ids below are made by adding string literals to it.
  const std::string id = row.id;
  // Rows 1 to 10 give days 11 to 20, which exist in every month. A nineteenth row would give day
  // 29, which February lacks in most years.
  const unsigned d = unsigned(k) + 10;
  // The later date wins. Seeded on the 20th, row 1 gets the 9th; seeded on the 5th, eleven days
  // back falls in the month before, so it gets the 1st. From a row 13 on, k - 12 would be positive
  // and the quotation dated after the seed day.
  const Date quoted = std::max(calendar.day(k - 12), calendar.dayOfMonth(0, 1));
  const Date updated = calendar.day(-1);
  c.concerns = {{row.mainConcern, "重点确认"}, {"交期", "方案已提供"}};
  // Takes the label set by fillShowcaseSales, so the chat's time and the customer's last contact
  // agree.
  c.communications = {
      communication(id + "-chat-1", c.lastContactLabel, row.source, "新一轮采购沟通",
                    std::string("客户计划采购 ") + row.coreProduct + " " + row.quantity +
                        "，正在确认" + row.mainConcern + "和付款节点。")};
  // Filled in CustomerQuote's declared order. The code carries the row number, "QT-DEMO-01" for
  // row 1, and the status repeats the customer's stage.
  c.quotes = {{id + "-quote-1", "QT-DEMO-" + twoDigits(k), isoDateText(quoted),
               std::string(row.coreProduct) + " · " + row.quantity, row.amount, "USD",
               row.tradeTerm, row.stage}};
  c.orders = {completedOrder(id + "-order-1", "SO-DEMO-" + twoDigits(k),
                             calendar.dayOfMonth(-1, d), row.revenue)};
  // Dated the same day as updatedAt and given the row's deal figure, so the analysis matches
  // dealProbability.
  c.aiHistory = {analysis(id + "-ai-1", isoDateText(updated), "AI 客户机会分析",
                          std::string("客户需求明确，当前核心顾虑是") + row.mainConcern +
                              "；建议围绕交期、样品和付款节点推进。",
                          row.deal)};
  // Two months back, so a customer is older than its order.
  c.createdAt = calendar.at(calendar.dayOfMonth(-2, d), kSeedHour, 0);
  c.updatedAt = calendar.at(updated, kSeedHour, 0);
}

// The contact pass could run at any point, but the sales pass has to come before the history pass.
CustomerRecord showcaseCustomer(const ShowcaseRow& row, int k, const DemoCalendar& calendar) {
  CustomerRecord c = newCustomerRecord(row.id);
  fillShowcaseContact(c, row);
  fillShowcaseSales(c, row, k, calendar);
  fillShowcaseHistory(c, row, k, calendar);
  return c;
}

}  // namespace

// The order of the result is fixed: Atlas Home, the brief rows, then the showcase rows, each group
// in table order.
std::vector<CustomerRecord> demoCustomers(const SeedMoment& seeded) {
  const DemoCalendar calendar(seeded);
  std::vector<CustomerRecord> customers = {atlasHome(calendar)};
  for (const BriefCustomer& row : kBriefCustomers)
    customers.push_back(briefCustomer(row, calendar));
  // Counts showcase rows only and is raised before each call, so they are numbered 1 to 10. Dates,
  // labels and demo codes depend on it, so moving a row in the table changes them.
  int k = 0;
  for (const ShowcaseRow& row : kShowcaseRows)
    customers.push_back(showcaseCustomer(row, ++k, calendar));
  return customers;
}

}  // namespace tb
