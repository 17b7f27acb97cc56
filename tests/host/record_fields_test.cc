// The records read and written through one field list: what each reads from JSON and what
// it writes back, one table per record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/backup_records.h"
#include "customers/order_record.h"
#include "documents/document_record.h"

namespace tb {
namespace {

// Checks the JSON form of orders, documents and backup answers against exact text. The order and
// document tests hand tables of inputs to one shared checker, which reads each input, writes the
// record back and compares bytes, or compares the message when the input is refused. What was
// written is then read and written once more, so the expected text has to be a fixed point. Backup
// answers are only written, so their test compares finished Json values with text directly.
struct Case {
  const char* name;
  // Borrowed, not copied: the tables pass string literals or c_str() of a constant at namespace
  // scope, and both outlive the run of the cases.
  const char* json;
  bool read;              // false: refused
  std::string expected;   // read: the record written back; refused: the message
};

// Reads each case with `fromJson`, writes what it read with `encode`.
template <class FromJson, class Encode>
void checkCases(const std::vector<Case>& cases, FromJson fromJson, Encode encode) {
  for (const Case& c : cases) {
    // The text itself has to be valid JSON, since value() is taken unchecked; a refused case
    // therefore tests the record's reader, not the parser.
    auto read = fromJson(parseJsonStrict(c.json).value());
    // A mismatch here returns from checkCases, so the rows after it are not run.
    ASSERT_EQ(read.ok(), c.read) << c.name << ": " << (read.ok() ? "" : read.error().message);
    if (read.ok()) {
      const std::string written = encode(read.value());
      EXPECT_EQ(written, c.expected) << c.name;
      // The record's own encoder and the route through a Json value must agree byte for byte, so a
      // field added to one and not the other shows up here.
      EXPECT_EQ(written, encodeJson(toJson(read.value()))) << c.name;
      auto again = fromJson(parseJsonStrict(written).value());
      ASSERT_TRUE(again.ok()) << c.name;
      EXPECT_EQ(encode(again.value()), written) << c.name << ": round trip";
    } else {
      EXPECT_EQ(read.error().message, c.expected) << c.name;
    }
  }
}

const std::string kFullOrder =
    R"({"id":"o-1","orderNumber":"SO-1","status":"待发货","amount":12.5,"currency":"USD",)"
    R"("customerId":"c-1","customerName":"A \u0026 B","customerSnapshot":"{\"id\":\"c-1\"}",)"
    R"("payload":"{\"items\":[]}","createdAt":"t1","updatedAt":"t2"})";
// Each key here is written even when its value is empty or zero. updatedBy is absent because an
// empty one is left out.
const std::string kEmptyOrder =
    R"({"id":"","orderNumber":"","status":"","amount":0,"currency":"","customerId":"",)"
    R"("customerName":"","customerSnapshot":"","payload":"","createdAt":"","updatedAt":""})";

TEST(RecordFieldsTest, Orders) {
  auto withAmount = [](const std::string& amount) {
    std::string json = kEmptyOrder;
    // The 10 characters replaced are "amount":0 with its quotes, so withAmount("2.5") gives
    // "amount":2.5 and leaves the rest alone. If the key were missing from the constant, replace
    // would throw.
    json.replace(json.find(R"("amount":0)"), 10, R"("amount":)" + amount);
    return json;
  };
  // The key "AMOUNT" fills amount, so keys match whatever their case. A null, for one field or the
  // whole record, leaves defaults, while an array is refused. The expected text for updatedBy
  // drops the closing brace of kEmptyOrder and appends the field, which fixes its place as last.
  checkCases(
      {
          {"every field", kFullOrder.c_str(), true, kFullOrder},
          {"empty object", "{}", true, kEmptyOrder},
          {"null", "null", true, kEmptyOrder},
          {"nulls keep defaults", R"({"id":null,"amount":null,"payload":null})", true,
           kEmptyOrder},
          {"unknown keys ignored", R"({"extra":{"deep":[1]},"AMOUNT":3})", true, withAmount("3")},
          {"3.0 in a number field", R"({"amount":3.0})", true, withAmount("3")},
          {"2.5 in a number field", R"({"amount":2.5})", true, withAmount("2.5")},
          {"text for a number", R"({"amount":"3"})", false,
           "cannot decode string into field amount of type number"},
          {"number for a text", R"({"status":1})", false,
           "cannot decode number into field status of type string"},
          {"object for a text", R"({"payload":{}})", false,
           "cannot decode object into field payload of type string"},
          {"not an object", "[]", false, "cannot decode array into an object"},
          {"the seat that changed it last", R"({"updatedBy":"王丽"})", true,
           kEmptyOrder.substr(0, kEmptyOrder.size() - 1) + R"(,"updatedBy":"王丽"})"},
          {"no seat on this desk", R"({"updatedBy":""})", true, kEmptyOrder},
      },
      orderFromJson, [](const OrderRecord& o) { return encodeOrder(o); });
}

const std::string kFullDocument =
    R"({"id":"d-1","version":2,"toolId":"quotation","documentNumber":"QT-1",)"
    R"("customerId":"c-1","customerName":"\u003cX\u003e","currency":"EUR","amount":1e+21,)"
    R"("status":"草稿","sourceDocumentId":"d-0","relationType":"duplicate",)"
    R"("payload":"{}","createdAt":"t1","updatedAt":"t2"})";
// sourceDocumentId and relationType do not appear, because empty provenance is not written; in
// kFullDocument they stand between status and payload.
const std::string kEmptyDocument =
    R"({"id":"","version":0,"toolId":"","documentNumber":"","customerId":"",)"
    R"("customerName":"","currency":"","amount":0,"status":"","payload":"",)"
    R"("createdAt":"","updatedAt":""})";

TEST(RecordFieldsTest, Documents) {
  auto withVersion = [](const std::string& version) {
    std::string json = kEmptyDocument;
    json.replace(json.find(R"("version":0)"), 11, R"("version":)" + version);
    return json;
  };
  // Unlike an order's amount, version is an integer: 3.0 is accepted and written as 3, but 2.5 is
  // refused rather than rounded.
  checkCases(
      {
          {"every field", kFullDocument.c_str(), true, kFullDocument},
          {"empty object", "{}", true, kEmptyDocument},
          {"empty provenance left out", R"({"sourceDocumentId":"","relationType":null})", true,
           kEmptyDocument},
          {"nulls keep defaults", R"({"version":null,"status":null})", true, kEmptyDocument},
          {"unknown keys ignored", R"({"extra":true,"Version":4})", true, withVersion("4")},
          {"3.0 in an integer field", R"({"version":3.0})", true, withVersion("3")},
          {"2.5 in an integer field", R"({"version":2.5})", false,
           "cannot decode number into field version of type integer"},
          {"text for an integer", R"({"version":"3"})", false,
           "cannot decode string into field version of type integer"},
          {"number for a text", R"({"toolId":7})", false,
           "cannot decode number into field toolId of type string"},
          {"array for a text", R"({"payload":[]})", false,
           "cannot decode array into field payload of type string"},
      },
      documentFromJson, [](const DocumentRecord& d) { return encodeDocument(d); });
}

TEST(RecordFieldsTest, ListsAreArraysOfTheRecords) {
  auto order = orderFromJson(parseJsonStrict(kFullOrder).value()).value();
  EXPECT_EQ(encodeOrders({}), "[]");
  // A record inside a list has the same bytes as one written alone, and a default record is still
  // written in full, not skipped.
  EXPECT_EQ(encodeOrders({order, OrderRecord{}}), "[" + kFullOrder + "," + kEmptyOrder + "]");
  auto document = documentFromJson(parseJsonStrict(kFullDocument).value()).value();
  EXPECT_EQ(encodeDocuments({DocumentRecord{}, document}),
            "[" + kEmptyDocument + "," + kFullDocument + "]");
}

// Written only: the keys and values the settings panel reads.
TEST(RecordFieldsTest, BackupAnswers) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; had it passed through one, the text
  // would end in 992. The size of -1 shows that negative numbers keep their sign.
  const std::pair<Json, std::string> answers[] = {
      {toJson(BackupSaved{"/b/x.zip", 3, 9007199254740993, "t"}),
       R"({"path":"/b/x.zip","files":3,"bytes":9007199254740993,"createdAt":"t"})"},
      {toJson(BackupDownload{"d1", "a<b>.zip"}),
       R"({"downloadId":"d1","fileName":"a\u003cb\u003e.zip"})"},
      {toJson(BackupRestored{true, "t", "1.2.3", ""}),
       R"({"restored":true,"createdAt":"t","programVersion":"1.2.3","snapshotId":""})"},
      {toJson(BackupProgressView{false, "restore", 1, 2, 3, 4}),
       R"({"active":false,"phase":"restore","filesDone":1,"filesTotal":2,"bytesDone":3,)"
       R"("bytesTotal":4})"},
      {toJson(SnapshotInfo{"s.zip", "restore", "t", "1.0", -1}),
       R"({"id":"s.zip","reason":"restore","createdAt":"t","programVersion":"1.0","size":-1})"},
  };
  for (const auto& [json, text] : answers) EXPECT_EQ(encodeJson(json), text);
}

}  // namespace
}  // namespace tb
