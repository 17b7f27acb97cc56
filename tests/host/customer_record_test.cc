/*
 * Pins the JSON form of customer and order records down to key order, escaping and error text.
 * Customers can be read in two ways: decodePlainCustomer takes texts in the plain form and returns
 * nothing for others, while decodeCustomer also reads the rest and reports errors. The tests hold
 * both against parsing with parseJsonStrict followed by customerFromJson, comparing records by
 * their encoded text. A change to a field, its default or its place in the order therefore has to
 * be made in the expected strings too.
 */
#include "customers/customer_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "customers/order_record.h"
#include "framework/operation_table.h"
#include "test_folders.h"

namespace tb {
namespace {

// Comparing the complete text also fixes which empty value each field starts with: null for
// unknown numbers and the follow-up, 0 for counts and revenue, [] for lists. A new field that is
// written by default breaks this test.
TEST(CustomerRecordTest, NewCustomerWritesEveryKeyInOrderWithNullsAndEmptyLists) {
  EXPECT_EQ(
      encodeJson(toJson(newCustomerRecord("c-1"))),
      R"({"id":"c-1","company":"","country":"","contactName":"","jobTitle":"","phone":"",)"
      R"("email":"","whatsapp":"","wechat":"","alibabaAccount":"","website":"","address":"",)"
      R"("source":"","notes":"","pinnedAt":"","stage":"待分析","dealProbability":null,)"
      R"("estimatedPurchaseAmount":null,"currency":"","followUpPriority":"待安排",)"
      R"("expectedCloseWindow":"","orderCount":0,"cumulativeRevenue":0,)"
      R"("repurchaseProbability":null,"lastContactLabel":"尚未联系","nextFollowUpLabel":"待安排",)"
      R"("followUp":null,"customerValue":"待分析","riskLevel":"待分析","coreProduct":"",)"
      R"("estimatedQuantity":"","targetDelivery":"","tradeTerm":"","concerns":[],)"
      R"("communications":[],"quotes":[],"orders":[],)"
      R"("aiHistory":[],"createdAt":"","updatedAt":""})");
}

// The seat that saved last is written only when there is one (on the team server), so a
// desk's record reads exactly as before; it is read back, plain or not.
TEST(CustomerRecordTest, TheSeatThatSavedLastIsWrittenOnlyWhenSet) {
  CustomerRecord record = newCustomerRecord("c-1");
  EXPECT_EQ(encodeCustomer(record).find("updatedBy"), std::string::npos);
  record.updatedBy = "王丽";
  const std::string json = encodeCustomer(record);
  // The key comes after updatedAt, at the very end, so the text before it is the same with or
  // without a seat.
  EXPECT_TRUE(json.ends_with(R"("createdAt":"","updatedAt":"","updatedBy":"王丽"})")) << json;
  // encodeCustomer and toJson are separate routes to the same text and must agree byte for byte,
  // the optional key included.
  EXPECT_EQ(encodeJson(toJson(record)), json);
  ASSERT_TRUE(decodePlainCustomer(json).has_value());
  EXPECT_EQ(decodePlainCustomer(json)->updatedBy, "王丽");
  // The capital U shows that the key is matched without regard to case.
  auto general = decodeCustomer(R"({"id":"c-1","UpdatedBy":"李雷"})");
  ASSERT_TRUE(general.ok());
  EXPECT_EQ(general->updatedBy, "李雷");
}

TEST(CustomerRecordTest, ReencodingDropsUnknownKeysAndKeepsAbsentListsNull) {
  // Each odd part has its own check below: ID in capitals, unknown keys at the top and in nested
  // objects, 3.0 in an integer field, a list given as null and another left out.
  const char* input =
      R"({"ID":"c-2","company":"A & <B>","extra":1,)"
      R"("dealProbability":3.0,"estimatedPurchaseAmount":12.5,)"
      R"("followUp":{"scheduledAt":"2026-08-01T09:00:00.000Z","note":"n","x":true},)"
      R"("concerns":[{"label":"交期","status":"未解决","more":[]}],"quotes":null,)"
      R"("aiHistory":[{"id":"a","dealProbability":null}],"orders":[{"id":"o","amount":21600}]})";
  auto decoded = decodeCustomer(input);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  Json json = toJson(decoded.value());
  EXPECT_EQ(json["id"], "c-2");
  EXPECT_EQ(encodeJson(json["company"]), R"("A \u0026 \u003cB\u003e")");
  EXPECT_FALSE(json.contains("extra"));
  // A whole number written as 3.0 is accepted for an integer field and comes out as 3; the next
  // test shows 72.5 being refused for the same field.
  EXPECT_EQ(encodeJson(json["dealProbability"]), "3");
  EXPECT_EQ(encodeJson(json["estimatedPurchaseAmount"]), "12.5");
  // Nested objects follow the same rule as the record: x is dropped and the missing completedAt is
  // filled with an empty string.
  EXPECT_EQ(encodeJson(json["followUp"]),
            R"({"scheduledAt":"2026-08-01T09:00:00.000Z","note":"n","completedAt":""})");
  EXPECT_EQ(encodeJson(json["concerns"]), R"([{"label":"交期","status":"未解决"}])");
  // A list that was null or absent stays null and does not turn into the [] a new customer starts
  // with, so re-encoding keeps the two apart.
  EXPECT_TRUE(json["quotes"].is_null());
  EXPECT_TRUE(json["communications"].is_null());
  EXPECT_EQ(encodeJson(json["aiHistory"]),
            R"([{"id":"a","analyzedAt":"","title":"","summary":"","dealProbability":null}])");
  EXPECT_EQ(encodeJson(json["orders"]),
            R"([{"id":"o","code":"","orderedAt":"","amount":21600,"currency":"","status":""}])");
}

// A wrong value inside a list element is reported by its inner field, as amount within quotes
// shows. Where an object was expected, the message names no field.
TEST(CustomerRecordTest, RefusesValuesOfTheWrongType) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"company":5})", "cannot decode number into field company of type string"},
      {R"({"dealProbability":72.5})",
       "cannot decode number into field dealProbability of type integer"},
      {R"({"orderCount":"2"})", "cannot decode string into field orderCount of type integer"},
      {R"({"concerns":{}})", "cannot decode object into field concerns of type array"},
      {R"({"quotes":[{"amount":"8600"}]})",
       "cannot decode string into field amount of type number"},
      {R"({"followUp":"tomorrow"})", "cannot decode string into an object"},
      {R"([])", "cannot decode array into an object"},
  };
  for (const Case& c : cases) {
    auto decoded = decodeCustomer(c.json);
    ASSERT_FALSE(decoded.ok()) << c.json;
    EXPECT_EQ(decoded.error().message, c.message) << c.json;
    CustomerRecord argument;
    // The same input must also be refused when it arrives as an operation's argument. The cases
    // have to be well-formed JSON, because value() is taken from the parse without a check.
    EXPECT_FALSE(decodeArgument(parseJsonStrict(c.json).value(), argument)) << c.json;
  }
}

// Stored payloads of every form, one a line (tests/host/fixtures/customer_list).
std::vector<std::string> fixturePayloads() {
  // The path starts at the source folder given by the build, so the test does not depend on the
  // directory it is run from.
  std::istringstream lines(testing::readText(std::filesystem::path(TARNWICK_SOURCE_DIR) /
                                             "tests/host/fixtures/customer_list/stored.jsonl"));
  std::vector<std::string> payloads;
  for (std::string line; std::getline(lines, line);) payloads.push_back(line);
  return payloads;
}

TEST(CustomerRecordTest, ThePlainFormIsReadDirectlyAndAsTheGeneralWayReadsIt) {
  const std::vector<std::string> payloads = fixturePayloads();
  // The indices below are tied to this file, so the count guards against a line being added or
  // removed without them being looked at again.
  ASSERT_EQ(payloads.size(), 9u);
  // Lines 3, 4 and 7: an integer written 3.0, other spellings and repeats of keys, an
  // unknown key; the others are plain.
  const std::set<std::size_t> general = {3, 4, 7};
  // The index counts from 0, so entries 3, 4 and 7 are the fourth, fifth and eighth lines of the
  // file.
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    auto read = customerFromJson(parseJsonStrict(payloads[i]).value());
    ASSERT_TRUE(read.ok()) << i << ": " << read.error().message;
    const std::optional<CustomerRecord> plain = decodePlainCustomer(payloads[i]);
    // Checked in both directions: a plain payload that falls back to the general way fails just as
    // a general one taken for plain does.
    EXPECT_EQ(plain.has_value(), !general.contains(i)) << i;
    if (plain) {
      EXPECT_EQ(encodeCustomer(*plain), encodeCustomer(read.value())) << i;
    }
    // Callers use decodeCustomer, which must give the same record whether or not the direct
    // reading applied.
    auto decoded = decodeCustomer(payloads[i]);
    ASSERT_TRUE(decoded.ok()) << i;
    EXPECT_EQ(encodeCustomer(decoded.value()), encodeCustomer(read.value())) << i;
  }
}

TEST(CustomerRecordTest, TextOutsideThePlainFormFailsAsBefore) {
  // The message has three meanings: a text is the exact error, an empty string asks for the same
  // error as the strict parser gives, and a null pointer means that decoding succeeds.
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"company":"a"} {})", "trailing JSON value"},
      {R"({"company":"a",})", ""},
      {R"({"company":"\x"})", ""},
      {"{\"company\":\"\xff\"}", ""},
      {R"({"orderCount":1.5})", "cannot decode number into field orderCount of type integer"},
      {R"({"quotes":[5]})", "cannot decode number into an object"},
      {R"({"followUp":[]})", "cannot decode array into an object"},
      {R"(null)", nullptr},
  };
  for (const Case& c : cases) {
    // The direct reader gives no reason, just an empty result, for broken text and wrong types
    // alike. Even null, which decodeCustomer accepts, is outside the plain form.
    EXPECT_FALSE(decodePlainCustomer(c.json).has_value()) << c.json;
    auto decoded = decodeCustomer(c.json);
    auto general = parseJsonStrict(c.json);
    // Has to come before the test of the first character, which would otherwise read through a
    // null pointer.
    if (c.message == nullptr) {
      EXPECT_TRUE(decoded.ok()) << c.json;
      continue;
    }
    ASSERT_FALSE(decoded.ok()) << c.json;
    if (*c.message != '\0') {
      EXPECT_EQ(decoded.error().message, c.message) << c.json;
    } else {
      // The strict parser must have failed as well before its error can be read and compared.
      ASSERT_FALSE(general.ok()) << c.json;
      EXPECT_EQ(decoded.error().message, general.error().message) << c.json;
    }
  }
}

TEST(OrderRecordTest, WritesEveryKeyInOrderAndReadsCaseInsensitively) {
  // Serves as the target of the refused argument at the end; the decoded order is a separate
  // value.
  OrderRecord order;
  auto decoded = orderFromJson(
      parseJsonStrict(
          R"({"id":"o-1","ORDERNUMBER":"SO-1","status":"待发货","amount":99.5,"currency":"USD",)"
          R"("payload":"{\"a\":1}","unknown":[1]})")
          .value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  // ORDERNUMBER lands in orderNumber, the unknown key is gone and missing texts are written as
  // empty strings. The payload stays a string with its quotes escaped and is not unfolded into an
  // object.
  EXPECT_EQ(encodeJson(toJson(decoded.value())),
            R"({"id":"o-1","orderNumber":"SO-1","status":"待发货","amount":99.5,"currency":"USD",)"
            R"("customerId":"","customerName":"","customerSnapshot":"","payload":"{\"a\":1}",)"
            R"("createdAt":"","updatedAt":""})");
  EXPECT_FALSE(decodeArgument(parseJsonStrict(R"({"amount":"1"})").value(), order));
}

}  // namespace
}  // namespace tb
