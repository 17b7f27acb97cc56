// The rules every document store keeps, one table of cases run against the desk's SQLite
// store (a temporary file) and the team server's store (a fresh database of the test cluster).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "document_store_harness.h"
#include "host/document_samples.h"
#include "documents/document_store.h"
#include "support/record_id.h"

namespace tb {
namespace {

using namespace std::chrono;
using testing::DocumentStoreHarness;

using testing::kMorning;
// at(1s) is one second after kMorning, so successive saves can pass rising times. The first test
// pins the scale: at(123456700ns) formats as 2026-06-01T08:00:00.1234567Z.
constexpr auto at = testing::morningPlus;
using testing::quotation;

// One run of the contract. It holds a factory rather than a harness, because the parameter is
// built when the tests are registered, while a store must be opened anew for each test.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<DocumentStoreHarness>()> make;
};

// GoogleTest finds this through the type's namespace when it prints the parameter. Without it the
// report would show the raw bytes of the struct.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

// GoogleTest builds a new fixture for each test and SetUp gives it a new harness, so a test may
// reuse ids such as "doc-1" and may take the list to hold its own documents only.
class DocumentStoreContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    harness_ = GetParam().make();
    // A fatal failure in SetUp keeps the test body from running, so store() does not dereference a
    // null pointer when opening failed.
    ASSERT_TRUE(harness_->opened());
  }
  DocumentStore& store() { return harness_->store(); }

  // Saves a record that must be accepted. A refusal fails the test but still returns an empty
  // record, so the body goes on; use saveError() where a refusal is the expected outcome.
  DocumentRecord save(DocumentRecord record, SystemTime now) {
    // The local clock is read on both sides of the call, since a store that dates saves itself can
    // only be checked against an interval. The third field is filled in once the save returns.
    last_ = {now, nowUtc(), {}};
    auto saved = store().save(std::move(record), now);
    last_.after = nowUtc();
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    return saved.ok() ? *saved : DocumentRecord{};
  }
  // Gives the outcome as text, so a record accepted by mistake shows up as "saved" in place of the
  // expected message. It leaves last_ alone: expectTimeOfLastSave() keeps referring to the last
  // save().
  std::string saveError(DocumentRecord record, SystemTime now) {
    auto saved = store().save(std::move(record), now);
    return saved.ok() ? "saved" : saved.error().message;
  }
  // The time the last save() gave its record: the time passed on the desk; the server's
  // clock during the save on the team server, never the time passed.
  void expectTimeOfLastSave(const std::string& stamp) {
    // The caller's clock allows an exact comparison of the text, trimmed fraction included.
    if (harness_->callerClock()) {
      EXPECT_EQ(stamp, formatRfc3339Nano(last_.passed));
      return;
    }
    // parseStamp() also formats the time again and compares it with the text, so a stamp with a
    // padded fraction such as "01.50Z" fails here even though its time is right.
    SystemTime time;
    ASSERT_TRUE(testing::parseStamp(stamp, time)) << stamp;
    // The second of slack on each side absorbs rounding of the stored time and small differences
    // between the two clocks. A store that wrote the passed time would fall far outside, unless
    // the test ran at that very moment.
    EXPECT_GE(time, last_.before - seconds(1)) << stamp;
    EXPECT_LE(time, last_.after + seconds(1)) << stamp;
  }
  // A finalised version 1 followed by a draft revision, version 2.
  std::pair<DocumentRecord, DocumentRecord> finalisedThenDraft() {
    DocumentRecord finalised = quotation();
    finalised.status = "已定稿";
    // The saved record replaces the local one because it carries the id, version and updatedAt
    // that the next save must present. Saving the sample again without them would make a new
    // document.
    finalised = save(finalised, kMorning);
    DocumentRecord revision = finalised;
    revision.status = "草稿";
    return {finalised, save(revision, at(1s))};
  }
  // All versions of one document, newest first. A failed read fails the test and gives an empty
  // list, so check the size before taking front() or back().
  std::vector<DocumentRecord> versions(const std::string& id) {
    auto rows = store().versions(id);
    EXPECT_TRUE(rows.ok()) << rows.error().message;
    return rows.ok() ? *rows : std::vector<DocumentRecord>{};
  }
  // Version 0 asks for the newest version. A missing document and a failed read both fail the
  // test, with different messages, and yield an empty record.
  DocumentRecord latest(const std::string& id) {
    auto got = store().get(id, 0);
    EXPECT_TRUE(got.ok() && got->has_value()) << (got.ok() ? "not found" : got.error().message);
    // The first star unwraps the result, the second the optional inside it.
    return got.ok() && got->has_value() ? **got : DocumentRecord{};
  }

  struct SaveTimes {
    SystemTime passed, before, after;
  };
  std::unique_ptr<DocumentStoreHarness> harness_;
  // Written by save() alone. A save made through another store or through saveError() is not
  // recorded, so its stamp can't be checked with expectTimeOfLastSave().
  SaveTimes last_;
};

TEST_P(DocumentStoreContract, NewDocumentGetsAnIdVersionOneAndFreshTimestamps) {
  DocumentRecord record = quotation();
  // The record has no id, so it counts as new, and the store must replace this version and both
  // timestamps instead of trusting them.
  record.version = 7;
  record.createdAt = "2020-01-01T00:00:00Z";
  record.updatedAt = "2020-01-01T00:00:00Z";
  DocumentRecord saved = save(record, at(123456700ns));
  // The pattern is that of a random UUID: the third group starts with 4, the fourth with 8, 9, a
  // or b, and the letters are lower case.
  EXPECT_TRUE(std::regex_match(
      saved.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << saved.id;
  EXPECT_EQ(saved.version, 1);
  EXPECT_EQ(saved.status, "草稿");
  expectTimeOfLastSave(saved.createdAt);
  EXPECT_EQ(saved.updatedAt, saved.createdAt);
  if (harness_->callerClock()) {
    EXPECT_EQ(saved.createdAt, "2026-06-01T08:00:00.1234567Z");
  }

  auto got = store().get(saved.id, 0);
  ASSERT_TRUE(got.ok() && got->has_value());
  // Comparing the JSON texts compares the fields in one step and shows a readable difference on
  // failure.
  EXPECT_EQ(encodeJson(toJson(**got)), encodeJson(toJson(saved)));
}

TEST_P(DocumentStoreContract, RecordJsonUsesTheInterfaceKeysInColumnOrder) {
  DocumentRecord record = quotation(R"({"a":"<b>&"})");
  record.id = "doc-1";
  DocumentRecord saved = save(record, kMorning);
  expectTimeOfLastSave(saved.createdAt);
  // Who saved it is named only on the team server, so the desk's JSON stays as it was.
  std::string who = harness_->seat().empty() ? "" : R"(,"updatedBy":")" + harness_->seat() + "\"";
  // The whole text is compared, so key order and absent keys count too: with no source document,
  // sourceDocumentId and relationType are left out rather than written empty.
  EXPECT_EQ(encodeJson(toJson(saved)),
            R"({"id":"doc-1","version":1,"toolId":"quotation","documentNumber":"QT-20260601-001",)"
            R"("customerId":"c-1","customerName":"Acme Trading","currency":"USD","amount":1250.5,)"
            R"("status":"草稿","payload":"{\"a\":\"\u003cb\u003e\u0026\"}",)"
            R"("createdAt":")" + saved.createdAt + R"(","updatedAt":")" + saved.createdAt + "\"" + who + "}");
  EXPECT_EQ(encodeJson(toJson(latest("doc-1"))), encodeJson(toJson(saved)));

  DocumentRecord derived = quotation();
  derived.id = "doc-2";
  derived.sourceDocumentId = "doc-1";
  derived.relationType = "duplicate";
  std::string json = encodeJson(toJson(save(derived, kMorning)));
  EXPECT_NE(
      json.find(
          R"("status":"草稿","sourceDocumentId":"doc-1","relationType":"duplicate","payload")"),
      std::string::npos)
      << json;
}

// Who saved a version is the store's to say, whatever the caller sends.
TEST_P(DocumentStoreContract, UpdatedByNamesTheSavingSeatAndIgnoresTheCallersValue) {
  DocumentRecord record = quotation();
  record.updatedBy = "forged";
  DocumentRecord saved = save(record, kMorning);
  EXPECT_EQ(saved.updatedBy, harness_->seat());
  EXPECT_EQ(latest(saved.id).updatedBy, harness_->seat());

  auto other = harness_->openOther();
  ASSERT_NE(other, nullptr);
  // saved still holds the current version and updatedAt, so the second store accepts the change.
  // Version 1 is a draft and is overwritten in place, and its updatedBy moves to the later seat.
  saved.customerName = "by the other";
  auto theirs = other->save(saved, at(1s));
  ASSERT_TRUE(theirs.ok()) << theirs.error().message;
  const std::string otherSeat = harness_->seat().empty() ? "" : "李雷";
  EXPECT_EQ(theirs->updatedBy, otherSeat);
  EXPECT_EQ(latest(saved.id).updatedBy, otherSeat);
}

TEST_P(DocumentStoreContract, AmountsComeBackExactly) {
  // The values need a full double round trip. 0.1 + 0.2 is 0.30000000000000004, which 15 or 16
  // digits would turn into 0.3, and 1.7976931348623157e308 is the largest finite double.
  for (double amount : {0.1 + 0.2, 1e-300, 1.7976931348623157e308, -42.125, 0.0, 123456789012.34}) {
    DocumentRecord record = quotation();
    record.amount = amount;
    DocumentRecord saved = save(record, kMorning);
    EXPECT_EQ(latest(saved.id).amount, amount);
  }
}

TEST_P(DocumentStoreContract, InvalidRecordsAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    void (*change)(DocumentRecord&);
    const char* error;
  };
  // Each case spoils one rule of a valid sample. "Quotation" shows that tool names are
  // case-sensitive, and "{} {}" that a payload is exactly one JSON value, even when each part
  // would parse alone.
  const Case cases[] = {
      {"margin guard", [](DocumentRecord& r) { r.toolId = "margin-guard"; },
       "invalid document tool"},
      {"unknown tool", [](DocumentRecord& r) { r.toolId = "Quotation"; }, "invalid document tool"},
      {"empty tool", [](DocumentRecord& r) { r.toolId = ""; }, "invalid document tool"},
      {"blank payload", [](DocumentRecord& r) { r.payload = "   "; },
       "document payload must be valid JSON"},
      {"empty payload", [](DocumentRecord& r) { r.payload = ""; },
       "document payload must be valid JSON"},
      {"broken payload", [](DocumentRecord& r) { r.payload = "{\"a\":"; },
       "document payload must be valid JSON"},
      {"two values", [](DocumentRecord& r) { r.payload = "{} {}"; },
       "document payload must be valid JSON"},
      {"status", [](DocumentRecord& r) { r.status = "final"; }, "invalid document status"},
      {"relation",
       [](DocumentRecord& r) {
         // The source is set as well, so that the record passes the rule that both go together and
         // is refused for its relation type.
         r.sourceDocumentId = "s";
         r.relationType = "copy";
       },
       "invalid document relation type"},
      {"source only", [](DocumentRecord& r) { r.sourceDocumentId = "s"; },
       "document provenance requires both source and relation type"},
      {"relation only", [](DocumentRecord& r) { r.relationType = "conversion"; },
       "document provenance requires both source and relation type"},
  };
  const std::string before = harness_->storedState();
  for (const auto& c : cases) {
    DocumentRecord record = quotation();
    c.change(record);
    EXPECT_EQ(saveError(record, kMorning), c.error) << c.name;
  }
  EXPECT_TRUE(store().list()->empty());
  EXPECT_EQ(harness_->storedState(), before);
}

// Every operation that takes a document id, and the ids a record refers to, with every
// hostile id: refused, and what is stored is exactly what it was.
TEST_P(DocumentStoreContract, HostileIdsAreRefusedAndWriteNothing) {
  // A real document is stored first, so there is something a hostile id could damage, and some of
  // the ids are built from its own id.
  const DocumentRecord stored = save(quotation(), kMorning);
  const std::string before = harness_->storedState();
  auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
  for (const auto& [label, id] : testing::hostileIds(stored.id, harness_->dataFolder())) {
    const std::string problem(recordIdProblem(id));
    // Three records, each with the hostile id in a different field, because the message names the
    // field that was refused.
    DocumentRecord own = quotation(), derived = quotation(), bought = quotation();
    own.id = id;
    derived.sourceDocumentId = id;
    derived.relationType = "duplicate";
    bought.customerId = id;
    EXPECT_EQ(saveError(own, kMorning), "invalid document id: " + problem) << label;
    EXPECT_EQ(saveError(derived, kMorning), "invalid source document id: " + problem) << label;
    EXPECT_EQ(saveError(bought, kMorning), "invalid customer id: " + problem) << label;
    EXPECT_EQ(message(store().versions(id)), "invalid document id: " + problem) << label;
    EXPECT_EQ(message(store().deleteDraft(id)), "invalid document id: " + problem) << label;
    // Both the newest version and an exact one are asked for, so neither way of reading may skip
    // the id check.
    for (std::int64_t version : {0, 1}) {
      EXPECT_EQ(message(store().get(id, version)), "invalid document id: " + problem) << label;
    }
  }
  EXPECT_EQ(harness_->storedState(), before);
}

TEST_P(DocumentStoreContract, ToolIdWithSurroundingSpacesIsAcceptedAndKept) {
  DocumentRecord record = quotation();
  record.toolId = " quotation ";
  record.id = "   ";  // only white space: used as it is
  // An empty id gets a generated one, but a blank id does not: the spaces are stored as the id.
  DocumentRecord saved = save(record, kMorning);
  EXPECT_EQ(saved.id, "   ");
  EXPECT_EQ(store().list()->at(0).toolId, " quotation ");
  // A blank id never finds anything, even though a row has it.
  EXPECT_FALSE(store().get("   ", 0)->has_value());
}

TEST_P(DocumentStoreContract, StaleOrMissingTokensAreRefused) {
  DocumentRecord first = save(quotation(), kMorning);
  DocumentRecord second = save(first, at(1s));
  // Without a difference here, the "outdated updatedAt" case below would present a current token
  // and prove nothing.
  ASSERT_NE(second.updatedAt, first.updatedAt);
  struct Case {
    const char* name;
    std::int64_t version;
    std::string updatedAt;
  };
  // A save must present both the version and the updatedAt of the newest row. Each case breaks one
  // and keeps the other: version 1 becomes 2 with the right time, or the version stays 1 with an
  // old or empty time.
  const Case cases[] = {
      {"empty updatedAt", second.version, ""},
      {"outdated updatedAt", second.version, first.updatedAt},
      {"other version", second.version + 1, second.updatedAt},
  };
  const std::string before = harness_->storedState();
  for (const auto& c : cases) {
    DocumentRecord stale = second;
    stale.version = c.version;
    stale.updatedAt = c.updatedAt;
    stale.customerName = "lost";
    EXPECT_EQ(saveError(stale, at(2s)), kDocumentConflictMessage) << c.name;
  }
  EXPECT_EQ(latest(first.id).customerName, "Acme Trading");
  EXPECT_EQ(latest(first.id).updatedAt, second.updatedAt);
  EXPECT_EQ(harness_->storedState(), before);
}

TEST_P(DocumentStoreContract, FinalisedVersionsAreKeptAndOtherSavesOverwrite) {
  struct Case {
    const char* storedStatus;
    const char* incomingStatus;
    bool samePayload;
    std::int64_t expectedVersion;
  };
  // Only a finalised version can force a new one, and only if the status or payload changes. A
  // finalised save with the same payload stays at version 1 although the customer name differs;
  // with another payload it becomes version 2. Stored drafts and voided versions are overwritten,
  // whatever comes in.
  const Case cases[] = {
      {"已定稿", "已定稿", true, 1}, {"已定稿", "已定稿", false, 2}, {"已定稿", "草稿", true, 2},
      {"已定稿", "已作废", true, 2}, {"已定稿", "", true, 2},        {"草稿", "已定稿", false, 1},
      {"草稿", "草稿", false, 1},    {"已作废", "草稿", false, 1},   {"已作废", "已作废", false, 1},
  };
  for (const auto& c : cases) {
    std::string label = std::string(c.storedStatus) + " ← " + c.incomingStatus;
    DocumentRecord stored = quotation();
    stored.status = c.storedStatus;
    stored = save(stored, kMorning);
    DocumentRecord incoming = stored;
    incoming.status = c.incomingStatus;
    incoming.customerName = "New Name";
    if (!c.samePayload) incoming.payload = R"({"number":"changed"})";
    DocumentRecord saved = save(incoming, at(1s));
    EXPECT_EQ(saved.version, c.expectedVersion) << label;
    std::vector<DocumentRecord> rows = versions(stored.id);
    // Versions start at 1 and none is dropped, so the number of rows equals the newest version.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.expectedVersion)) << label;
    EXPECT_EQ(encodeJson(toJson(rows.front())), encodeJson(toJson(saved))) << label;
    EXPECT_EQ(rows.front().customerName, "New Name") << label;
    // createdAt belongs to the document: version 2 takes it over from version 1, and only
    // updatedAt moves on.
    EXPECT_EQ(rows.front().createdAt, stored.createdAt) << label;
    expectTimeOfLastSave(rows.front().updatedAt);
    if (c.expectedVersion == 2) {
      // The finalised version stays exactly as it was.
      EXPECT_EQ(encodeJson(toJson(rows.back())), encodeJson(toJson(stored))) << label;
    }
  }
}

TEST_P(DocumentStoreContract, ProvenanceIsKeptWhenAbsentAndReplacedWhenGiven) {
  DocumentRecord derived = quotation();
  // No document "source-1" is ever saved in this test, so the save also shows that the source need
  // not exist in the store.
  derived.sourceDocumentId = "source-1";
  derived.relationType = "conversion";
  derived = save(derived, kMorning);

  DocumentRecord plain = derived;
  plain.sourceDocumentId.clear();
  plain.relationType.clear();
  plain = save(plain, at(1s));
  EXPECT_EQ(plain.sourceDocumentId, "source-1");
  EXPECT_EQ(plain.relationType, "conversion");

  // Starts from plain, not derived, because the save in between changed updatedAt and the older
  // token would be refused.
  DocumentRecord replaced = plain;
  replaced.sourceDocumentId = "source-2";
  replaced.relationType = "duplicate";
  save(replaced, at(2s));
  DocumentRecord stored = latest(derived.id);
  EXPECT_EQ(stored.sourceDocumentId, "source-2");
  EXPECT_EQ(stored.relationType, "duplicate");
}

// The order is that of the timestamp texts byte by byte, then of the ids: "…:01Z" comes
// before "…:01.5Z" (the trimmed fraction's known misplacement), and capitals before small
// letters, whatever the database's collation would say.
TEST_P(DocumentStoreContract, ListShowsTheLatestVersionNewestFirstThenById) {
  struct Stored {
    const char* id;
    const char* stamp;
  };
  const Stored stored[] = {{"a", "2026-06-01T08:00:01Z"},   {"B", "2026-06-01T08:00:01Z"},
                           {"c", "2026-06-01T08:00:00Z"},   {"d", "2026-06-01T08:00:01.5Z"},
                           {"e-f", "2026-06-01T08:00:01Z"}, {"ef", "2026-06-01T08:00:01Z"}};
  for (const Stored& s : stored) {
    DocumentRecord record = quotation();
    record.id = s.id;
    save(record, kMorning);
    // The stamp is set after the save because the store dates saves itself. It also makes the
    // record's token stale, so b below gets its stamp only after its last save.
    harness_->setUpdatedAt(s.id, 1, s.stamp);
  }
  // A finalised b with a later draft: only the draft, version 2, is listed.
  DocumentRecord b = quotation();
  b.id = "b";
  b.status = "已定稿";
  b = save(b, kMorning);
  b.status = "草稿";
  save(b, at(1s));
  harness_->setUpdatedAt("b", 2, "2026-06-01T08:00:02Z");

  auto list = store().list();
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::vector<std::pair<std::string, std::int64_t>> seen;
  for (const auto& record : *list) seen.emplace_back(record.id, record.version);
  // After b at :02 come the ":01Z" rows, since "Z" (0x5A) is above "." (0x2E) and the order is
  // descending. Among them ids ascend: "B" (0x42) before "a" (0x61), and "e-f" before "ef" because
  // "-" (0x2D) is below "f". Then d and c.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int64_t>>{
                      {"b", 2}, {"B", 1}, {"a", 1}, {"e-f", 1}, {"ef", 1}, {"d", 1}, {"c", 1}}));

  std::vector<DocumentRecord> bVersions = versions("b");
  ASSERT_EQ(bVersions.size(), 2u);
  EXPECT_EQ(bVersions[0].version, 2);
  EXPECT_EQ(bVersions[1].version, 1);
  EXPECT_TRUE(versions("unknown").empty());
}

TEST_P(DocumentStoreContract, GetFindsExactVersionsOrNothing) {
  DocumentRecord first = finalisedThenDraft().first;
  struct Case {
    std::string id;
    std::int64_t version;
    std::int64_t expected;  // 0: not found
  };
  // The document has versions 1 and 2. Zero and negative numbers mean the newest, so 0 and -1 both
  // give 2, while 3 finds nothing. Unknown, blank and empty ids are an empty answer too, not an
  // error.
  const Case cases[] = {{first.id, 0, 2}, {first.id, -1, 2}, {first.id, 1, 1}, {first.id, 2, 2},
                        {first.id, 3, 0}, {"missing", 0, 0}, {" ", 0, 0},      {"", 1, 0}};
  for (const auto& c : cases) {
    auto got = store().get(c.id, c.version);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->has_value() ? (*got)->version : 0, c.expected) << c.id << " v" << c.version;
  }
}

TEST_P(DocumentStoreContract, DeleteDraftRemovesOnlyALatestDraft) {
  auto [finalised, revision] = finalisedThenDraft();
  ASSERT_EQ(revision.version, 2);

  ASSERT_TRUE(store().deleteDraft(finalised.id).ok());
  DocumentRecord listed = store().list()->at(0);
  EXPECT_EQ(listed.version, 1);
  EXPECT_EQ(listed.status, "已定稿");
  EXPECT_EQ(encodeJson(toJson(listed)), encodeJson(toJson(finalised)));
  // Version 1 is now the newest and it is finalised, so repeating the same call is refused instead
  // of eating further into the history.
  Status again = store().deleteDraft(finalised.id);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "only draft documents can be deleted");
  EXPECT_TRUE(store().deleteDraft("unknown").ok());
  // The version that is the latest again takes the next save as before.
  DocumentRecord revised = finalised;
  // The finalised record from before the deletion still has a valid token, because deleting
  // version 2 left version 1 untouched. The number 2 is used again.
  revised.status = "草稿";
  EXPECT_EQ(save(revised, at(2s)).version, 2);

  DocumentRecord voided = quotation();
  voided.status = "已作废";
  voided = save(voided, kMorning);
  EXPECT_EQ(store().deleteDraft(voided.id).error().message, "only draft documents can be deleted");
  // A voided latest version is rewritten in place, payload included.
  voided.payload = R"({"number":"rewritten"})";
  DocumentRecord rewritten = save(voided, at(1s));
  EXPECT_EQ(rewritten.version, 1);
  EXPECT_EQ(store().get(voided.id, 1)->value().payload, R"({"number":"rewritten"})");

  // The only version of a document, a draft: deleting it leaves nothing, and the id is new again.
  DocumentRecord lone = save(quotation(), kMorning);
  ASSERT_TRUE(store().deleteDraft(lone.id).ok());
  EXPECT_TRUE(versions(lone.id).empty());
  EXPECT_FALSE(store().get(lone.id, 0)->has_value());
  // lone still carries version 1 and its old updatedAt. With no row left to compare them with,
  // this is no conflict but a first save under the given id.
  EXPECT_EQ(save(lone, at(3s)).version, 1);
}

TEST_P(DocumentStoreContract, SecondStoreSeesTheConflictOfTheFirst) {
  auto other = harness_->openOther();
  ASSERT_NE(other, nullptr);
  DocumentRecord loaded = save(quotation(), kMorning);
  DocumentRecord mine = loaded;
  mine.customerName = "mine";
  // This save gives the row a new updatedAt, which makes the token in loaded, and so in theirs,
  // outdated.
  ASSERT_TRUE(other->save(mine, at(1s)).ok());
  DocumentRecord theirs = loaded;
  theirs.customerName = "theirs";
  EXPECT_EQ(saveError(theirs, at(2s)), kDocumentConflictMessage);
  EXPECT_EQ(latest(loaded.id).customerName, "mine");

  // Likewise when the other one opened the next version after a finalised one.
  DocumentRecord finalised = loaded;
  // loaded is stale since the other store's save, so the row is read again. Finalising it then
  // overwrites version 1 in place.
  finalised = latest(loaded.id);
  finalised.status = "已定稿";
  finalised = save(finalised, at(3s));
  DocumentRecord revision = finalised;
  revision.status = "草稿";
  auto next = other->save(revision, at(4s));
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_EQ(next->version, finalised.version + 1);
  revision.customerName = "lost";
  // revision still names version 1 while version 2 is the newest. Accepting it would overwrite or
  // duplicate the other store's draft; the row count after it shows that no third version
  // appeared.
  EXPECT_EQ(saveError(revision, at(5s)), kDocumentConflictMessage);
  EXPECT_EQ(versions(loaded.id).size(), static_cast<std::size_t>(next->version));
}

TEST_P(DocumentStoreContract, AfterClosingEveryCallFailsAndClosingAgainIsHarmless) {
  DocumentRecord saved = save(quotation(), kMorning);
  store().close();
  store().close();
  EXPECT_FALSE(store().save(quotation(), kMorning).ok());
  EXPECT_FALSE(store().list().ok());
  EXPECT_FALSE(store().versions(saved.id).ok());
  EXPECT_FALSE(store().get(saved.id, 0).ok());
  EXPECT_FALSE(store().get(saved.id, 1).ok());
  EXPECT_FALSE(store().deleteDraft(saved.id).ok());
  // What was saved before is still there for another store.
  auto other = harness_->openOther();
  // Closing ends this one store object, not the data: a store opened afterwards reads the same
  // records.
  ASSERT_NE(other, nullptr);
  auto again = other->get(saved.id, 0);
  ASSERT_TRUE(again.ok() && again->has_value());
  EXPECT_EQ(again->value().customerName, saved.customerName);
}

// Runs each test once per backend, with the name as the suffix. GoogleTest accepts only letters,
// digits and underscores there, so a new backend's name must keep to those.
INSTANTIATE_TEST_SUITE_P(
    Stores, DocumentStoreContract,
    ::testing::Values(
        Backend{"Sqlite", [] { return std::unique_ptr<DocumentStoreHarness>(new testing::SqliteDocumentHarness); }},
        Backend{"Pg", [] { return std::unique_ptr<DocumentStoreHarness>(new testing::PgDocumentHarness); }}),
    [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb
