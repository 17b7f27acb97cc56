// A customer book seeded on any day looks current on that day: what the home page and the
// customer list show of the demonstration customers is due today or in the coming week,
// recent, still valid, and named by labels that agree with the dates they stand for.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "customers/customer_demo_seed.h"
#include "customers/sqlite_customer_store.h"
#include "seed_moments.h"
#include "test_folders.h"

namespace tb {
namespace {

using namespace std::chrono;
using testing::utcTime;
using Date = year_month_day;

constexpr int kQuoteValidDays = 15;  // as the first customer's quotation states

std::optional<Date> dateOf(const std::string& text) {
  static const std::regex form(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  const Date date{year{std::stoi(m[1])}, month{unsigned(std::stoi(m[2]))},
                  day{unsigned(std::stoi(m[3]))}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::optional<sys_seconds> timeOf(const std::string& text) {
  static const std::regex form(R"((\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2}):(\d{2})Z)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  const auto date = dateOf(m[1]);
  const int h = std::stoi(m[2]), mi = std::stoi(m[3]), s = std::stoi(m[4]);
  if (!date || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return sys_days{*date} + hours{h} + minutes{mi} + seconds{s};
}

int daysBetween(Date from, Date to) { return int((sys_days{to} - sys_days{from}).count()); }

// Monday-based week number, to tell "next week" from "in seven days".
long weekOf(Date date) {
  const sys_days monday{year{1970} / January / day{5}};
  return long(floor<weeks>(sys_days{date} - monday).count());
}

// How many days after `today` a next-follow-up label names; none for a label naming no day
// of the coming week.
std::optional<int> daysAhead(const std::string& label, Date today) {
  if (label == "今天") return 0;
  if (label == "明天") return 1;
  for (int n = 2; n <= 7; ++n) {
    if (label == monthDayLabel(Date{sys_days{today} + days{n}})) return n;
  }
  return std::nullopt;
}

struct SeedDay {
  const char* name;
  SeedMoment seeded;
  Date today;  // the local day of the seeding
};

void PrintTo(const SeedDay& day, std::ostream* out) { *out << day.name; }

const SeedDay kSeedDays[] = {
    {"a Monday morning in China", {utcTime(2027, 1, 4, 1, 30), hours(8)}, year{2027} / 1 / 4},
    {"a month's last evening, already February in UTC", {utcTime(2027, 2, 1, 4, 55), hours(-5)},
     year{2027} / 1 / 31},
    {"just after midnight, still February in UTC", {utcTime(2027, 2, 28, 23, 5), hours(1)},
     year{2027} / 3 / 1},
    {"a leap day", {utcTime(2028, 2, 28, 22, 0), hours(14)}, year{2028} / 2 / 29},
    {"a year's last minute", {utcTime(2027, 12, 31, 18, 14), hours(5) + minutes(45)},
     year{2027} / 12 / 31},
    {"follow-ups falling in the next year", {utcTime(2027, 12, 27, 12, 0), hours(0)},
     year{2027} / 12 / 27},
};

class SeedDayTest : public ::testing::TestWithParam<SeedDay> {
 protected:
  std::vector<CustomerRecord> seededBook() {
    auto store = SqliteCustomerStore::open(folder_.path() / "customers.db", GetParam().seeded);
    EXPECT_TRUE(store.ok()) << store.error().message;
    if (!store.ok()) return {};
    auto customers = (*store)->list();
    EXPECT_TRUE(customers.ok()) << customers.error().message;
    return customers.ok() ? customers.value() : std::vector<CustomerRecord>{};
  }
  Date today() const { return GetParam().today; }
  Date localDayOf(sys_seconds time) const {
    return Date{floor<days>(time + GetParam().seeded.utcOffset)};
  }

  testing::TempFolder folder_;
};

TEST_P(SeedDayTest, FollowUpsAreDueTodayOrInTheComingWeek) {
  std::map<int, int> dueIn;  // days ahead → customers
  for (const CustomerRecord& c : seededBook()) {
    const auto ahead = daysAhead(c.nextFollowUpLabel, today());
    ASSERT_TRUE(ahead) << c.id << ": " << c.nextFollowUpLabel;
    ++dueIn[*ahead];
    EXPECT_TRUE(std::regex_match(c.lastContactLabel, std::regex("今天|昨天|[1-3]天前")))
        << c.id << ": " << c.lastContactLabel;
  }
  int later = 0;
  for (const auto& [ahead, count] : dueIn)
    if (ahead > 0) later += count;
  EXPECT_EQ(dueIn[0], 4);
  EXPECT_EQ(later, 10);
}

TEST_P(SeedDayTest, QuotationsAreRecentAndStillValid) {
  int thisMonth = 0;
  for (const CustomerRecord& c : seededBook()) {
    for (const CustomerQuote& quote : c.quotes.value()) {
      const auto issued = dateOf(quote.issuedAt);
      ASSERT_TRUE(issued) << c.id << ": " << quote.issuedAt;
      const int age = daysBetween(*issued, today());
      EXPECT_GE(age, 0) << c.id << " issued after the seed day";
      EXPECT_LT(age, kQuoteValidDays) << c.id << " expired before the seed day";
      if (issued->year() == today().year() && issued->month() == today().month()) ++thisMonth;
      if (!quote.code.starts_with("QT-DEMO-")) {
        EXPECT_EQ(quote.code, "QT-" + codeDateText(*issued)) << c.id;
      }
    }
  }
  // The home page counts this month's quotations: every showcase customer has one.
  EXPECT_GE(thisMonth, 10);
}

TEST_P(SeedDayTest, TheFirstCustomersQuotationExpiresNextWeekAndIsNamedByItsDay) {
  const std::vector<CustomerRecord> book = seededBook();
  ASSERT_FALSE(book.empty());
  const CustomerRecord& atlas = book.front();
  ASSERT_EQ(atlas.id, "atlas-home");
  const CustomerQuote& quote = atlas.quotes->at(0);
  const auto issued = dateOf(quote.issuedAt);
  ASSERT_TRUE(issued);
  const Date expires{sys_days{*issued} + days{kQuoteValidDays}};
  EXPECT_EQ(weekOf(expires), weekOf(today()) + 1) << quote.issuedAt;
  const CustomerCommunication& sent = atlas.communications->at(1);
  EXPECT_EQ(sent.occurredAt, paddedMonthDayText(*issued));
  EXPECT_EQ(sent.title, "报价单 " + quote.code);
  EXPECT_EQ(atlas.aiHistory->at(1).analyzedAt, paddedMonthDayText(*issued));
}

TEST_P(SeedDayTest, OrdersWereCompletedBeforeTheSeedDayAndShowcaseOnesLastMonth) {
  const year_month lastMonth = today().year() / today().month() - months{1};
  int showcase = 0;
  for (const CustomerRecord& c : seededBook()) {
    for (const CustomerOrder& order : c.orders.value()) {
      const auto ordered = dateOf(order.orderedAt);
      ASSERT_TRUE(ordered) << c.id << ": " << order.orderedAt;
      EXPECT_LT(sys_days{*ordered}, sys_days{today()}) << c.id;
      if (order.code.starts_with("SO-DEMO-")) {
        ++showcase;
        EXPECT_EQ(ordered->year() / ordered->month(), lastMonth) << c.id;
      } else {
        EXPECT_EQ(order.code, "SO-" + codeDateText(*ordered)) << c.id;
      }
    }
  }
  EXPECT_EQ(showcase, 10);
}

// Stored times lie before the seed day began, a customer is never younger than what it
// ordered, and the book keeps its order of creation.
TEST_P(SeedDayTest, StoredTimesPrecedeTheSeedDayInCreationOrder) {
  const sys_seconds dayBegan{sys_days{today()} - GetParam().seeded.utcOffset};
  std::vector<std::string> ids;
  sys_seconds previous{};
  for (const CustomerRecord& c : seededBook()) {
    ids.push_back(c.id);
    const auto created = timeOf(c.createdAt);
    const auto updated = timeOf(c.updatedAt);
    ASSERT_TRUE(created && updated) << c.id << ": " << c.createdAt << " " << c.updatedAt;
    EXPECT_LE(*created, *updated) << c.id;
    EXPECT_LT(*updated, dayBegan) << c.id;
    EXPECT_GE(*created, previous) << c.id;
    previous = *created;
    for (const CustomerOrder& order : c.orders.value())
      EXPECT_LE(sys_days{localDayOf(*created)}, sys_days{*dateOf(order.orderedAt)}) << c.id;
    if (c.id.starts_with("showcase-")) {
      EXPECT_EQ(c.aiHistory->at(0).analyzedAt, isoDateText(localDayOf(*updated))) << c.id;
    }
  }
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "atlas-home", "northwind-trading", "showcase-evergreen", "showcase-maison",
                     "showcase-gulf", "showcase-maple", "showcase-nordic", "showcase-sakura",
                     "showcase-andina", "showcase-southern", "showcase-rheinhaus",
                     "showcase-pacifica", "solis-import", "orion-retail"}));
}

INSTANTIATE_TEST_SUITE_P(Days, SeedDayTest, ::testing::ValuesIn(kSeedDays),
                         [](const ::testing::TestParamInfo<SeedDay>& info) {
                           return "Day" + std::to_string(info.index);
                         });

// The seed day is the local one: a book first opened at 00:30 in China on the 1st already
// holds that month's quotations and last month's orders, though UTC is still in the month
// before.
TEST(CustomerDemoSeedTest, TheSeedDayIsTheLocalDay) {
  const SeedMoment seeded{utcTime(2027, 2, 28, 16, 30), hours(8)};
  for (const CustomerRecord& c : demoCustomers(seeded)) {
    if (!c.id.starts_with("showcase-")) continue;
    EXPECT_EQ(c.quotes->at(0).issuedAt, "2027-03-01") << c.id;
    EXPECT_TRUE(c.orders->at(0).orderedAt.starts_with("2027-02-")) << c.id;
  }
}

}  // namespace
}  // namespace tb
