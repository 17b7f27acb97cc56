#include "documents/sqlite_document_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "held_sqlite_lock.h"
#include "hostile_ids.h"
#include "small_tmpfs.h"
#include "storage/sqlite_statement.h"
#include "support/record_id.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::HeldSqliteLock;
using testing::TempFolder;

const SystemTime kMorning = SystemTime(sys_days{year{2026} / 6 / 1} + hours{8});

SystemTime at(nanoseconds offset) { return kMorning + offset; }

DocumentRecord quotation(std::string payload = R"({"number":"QT-20260601-001"})") {
  DocumentRecord record;
  record.toolId = "quotation";
  record.documentNumber = "QT-20260601-001";
  record.customerId = "c-1";
  record.customerName = "Acme Trading";
  record.currency = "USD";
  record.amount = 1250.5;
  record.payload = std::move(payload);
  return record;
}

class DocumentStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = SqliteDocumentStore::open(path());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    store_ = std::move(opened).value();
  }
  fs::path path() const { return folder_.path() / "tenant" / "documents.db"; }

  DocumentRecord save(DocumentRecord record, SystemTime now) {
    auto saved = store_->save(std::move(record), now);
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    return saved.ok() ? *saved : DocumentRecord{};
  }
  std::string saveError(DocumentRecord record, SystemTime now) {
    auto saved = store_->save(std::move(record), now);
    return saved.ok() ? "saved" : saved.error().message;
  }
  // A finalised version 1 followed by a draft revision, version 2.
  std::pair<DocumentRecord, DocumentRecord> finalisedThenDraft() {
    DocumentRecord finalised = quotation();
    finalised.status = "已定稿";
    finalised = save(finalised, kMorning);
    DocumentRecord revision = finalised;
    revision.status = "草稿";
    return {finalised, save(revision, at(1s))};
  }
  std::vector<DocumentRecord> versions(const std::string& id) {
    auto rows = store_->versions(id);
    EXPECT_TRUE(rows.ok()) << rows.error().message;
    return rows.ok() ? *rows : std::vector<DocumentRecord>{};
  }

  TempFolder folder_;
  std::unique_ptr<SqliteDocumentStore> store_;
};

TEST_F(DocumentStoreTest, NewDocumentGetsAnIdVersionOneAndFreshTimestamps) {
  DocumentRecord record = quotation();
  record.version = 7;
  record.createdAt = "2020-01-01T00:00:00Z";
  record.updatedAt = "2020-01-01T00:00:00Z";
  DocumentRecord saved = save(record, at(123456700ns));
  EXPECT_TRUE(std::regex_match(
      saved.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << saved.id;
  EXPECT_EQ(saved.version, 1);
  EXPECT_EQ(saved.status, "草稿");
  EXPECT_EQ(saved.createdAt, "2026-06-01T08:00:00.1234567Z");
  EXPECT_EQ(saved.updatedAt, saved.createdAt);

  auto got = store_->get(saved.id, 0);
  ASSERT_TRUE(got.ok() && got->has_value());
  EXPECT_EQ(encodeJson(toJson(**got)), encodeJson(toJson(saved)));
  EXPECT_EQ(fs::status(path().parent_path()).permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(DocumentStoreTest, RecordJsonUsesTheInterfaceKeysInColumnOrder) {
  DocumentRecord record = quotation(R"({"a":"<b>&"})");
  record.id = "doc-1";
  DocumentRecord saved = save(record, kMorning);
  EXPECT_EQ(encodeJson(toJson(saved)),
            R"({"id":"doc-1","version":1,"toolId":"quotation","documentNumber":"QT-20260601-001",)"
            R"("customerId":"c-1","customerName":"Acme Trading","currency":"USD","amount":1250.5,)"
            R"("status":"草稿","payload":"{\"a\":\"\u003cb\u003e\u0026\"}",)"
            R"("createdAt":"2026-06-01T08:00:00Z","updatedAt":"2026-06-01T08:00:00Z"})");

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

TEST_F(DocumentStoreTest, DecodingReadsKeysCaseInsensitivelyAndRefusesWrongTypes) {
  Json sent =
      parseJsonStrict(R"({"ID":"x","version":2.0,"toolid":"quotation","amount":3,"status":null,)"
                      R"("payload":"{}","updatedAt":"t","updatedBy":"王丽","extra":[1]})")
          .value();
  DocumentRecord record;
  ASSERT_TRUE(decodeArgument(sent, record));
  EXPECT_EQ(record.id, "x");
  EXPECT_EQ(record.version, 2);
  EXPECT_EQ(record.toolId, "quotation");
  EXPECT_EQ(record.amount, 3);
  EXPECT_EQ(record.status, "");
  EXPECT_EQ(record.updatedAt, "t");
  EXPECT_EQ(record.updatedBy, "王丽");
  for (const char* wrong :
       {R"({"version":"1"})", R"({"amount":"1"})", R"({"payload":{}})", R"({"updatedBy":1})", "[]",
        "null"}) {
    DocumentRecord ignored;
    EXPECT_FALSE(decodeArgument(parseJsonStrict(wrong).value(), ignored)) << wrong;
  }
}

TEST_F(DocumentStoreTest, InvalidRecordsAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    void (*change)(DocumentRecord&);
    const char* error;
  };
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
         r.sourceDocumentId = "s";
         r.relationType = "copy";
       },
       "invalid document relation type"},
      {"source only", [](DocumentRecord& r) { r.sourceDocumentId = "s"; },
       "document provenance requires both source and relation type"},
      {"relation only", [](DocumentRecord& r) { r.relationType = "conversion"; },
       "document provenance requires both source and relation type"},
  };
  for (const auto& c : cases) {
    DocumentRecord record = quotation();
    c.change(record);
    EXPECT_EQ(saveError(record, kMorning), c.error) << c.name;
  }
  EXPECT_TRUE(store_->list()->empty());
}

// Every operation that takes a document id, and the ids a record refers to, with every
// hostile id: refused, and the database file is byte for byte what it was.
TEST_F(DocumentStoreTest, HostileIdsAreRefusedAndWriteNothing) {
  const DocumentRecord stored = save(quotation(), kMorning);
  const auto before = testing::folderSnapshot(folder_.path());
  auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
  for (const auto& [label, id] : testing::hostileIds(stored.id, folder_.path().string())) {
    const std::string problem(recordIdProblem(id));
    DocumentRecord own = quotation(), derived = quotation(), bought = quotation();
    own.id = id;
    derived.sourceDocumentId = id;
    derived.relationType = "duplicate";
    bought.customerId = id;
    EXPECT_EQ(saveError(own, kMorning), "invalid document id: " + problem) << label;
    EXPECT_EQ(saveError(derived, kMorning), "invalid source document id: " + problem) << label;
    EXPECT_EQ(saveError(bought, kMorning), "invalid customer id: " + problem) << label;
    EXPECT_EQ(message(store_->versions(id)), "invalid document id: " + problem) << label;
    EXPECT_EQ(message(store_->deleteDraft(id)), "invalid document id: " + problem) << label;
    for (std::int64_t version : {0, 1}) {
      EXPECT_EQ(message(store_->get(id, version)), "invalid document id: " + problem) << label;
    }
  }
  EXPECT_EQ(testing::folderSnapshot(folder_.path()), before);
}

TEST_F(DocumentStoreTest, ToolIdWithSurroundingSpacesIsAcceptedAndKept) {
  DocumentRecord record = quotation();
  record.toolId = " quotation ";
  record.id = "   ";  // only white space: used as it is
  DocumentRecord saved = save(record, kMorning);
  EXPECT_EQ(saved.id, "   ");
  EXPECT_EQ(store_->list()->at(0).toolId, " quotation ");
  // A blank id never finds anything, even though a row has it.
  EXPECT_FALSE(store_->get("   ", 0)->has_value());
}

TEST_F(DocumentStoreTest, StaleOrMissingTokensAreRefused) {
  DocumentRecord first = save(quotation(), kMorning);
  DocumentRecord second = save(first, at(1s));
  struct Case {
    const char* name;
    std::int64_t version;
    std::string updatedAt;
  };
  const Case cases[] = {
      {"empty updatedAt", second.version, ""},
      {"outdated updatedAt", second.version, first.updatedAt},
      {"other version", second.version + 1, second.updatedAt},
  };
  for (const auto& c : cases) {
    DocumentRecord stale = second;
    stale.version = c.version;
    stale.updatedAt = c.updatedAt;
    stale.customerName = "lost";
    EXPECT_EQ(saveError(stale, at(2s)), kDocumentConflictMessage) << c.name;
  }
  EXPECT_EQ(store_->get(first.id, 0)->value().customerName, "Acme Trading");
  EXPECT_EQ(store_->get(first.id, 0)->value().updatedAt, second.updatedAt);
}

TEST_F(DocumentStoreTest, SaveAtTheStoredTimeMovesUpdatedAtOnByOneNanosecond) {
  DocumentRecord first = save(quotation(), at(500ms));
  DocumentRecord again = save(first, at(500ms));
  EXPECT_EQ(first.updatedAt, "2026-06-01T08:00:00.5Z");
  EXPECT_EQ(again.updatedAt, "2026-06-01T08:00:00.500000001Z");
  EXPECT_EQ(again.createdAt, first.createdAt);
  // The old token is now outdated.
  EXPECT_EQ(saveError(first, at(500ms)), kDocumentConflictMessage);
}

TEST_F(DocumentStoreTest, FinalisedVersionsAreKeptAndOtherSavesOverwrite) {
  struct Case {
    const char* storedStatus;
    const char* incomingStatus;
    bool samePayload;
    std::int64_t expectedVersion;
  };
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
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.expectedVersion)) << label;
    EXPECT_EQ(encodeJson(toJson(rows.front())), encodeJson(toJson(saved))) << label;
    EXPECT_EQ(rows.front().customerName, "New Name") << label;
    EXPECT_EQ(rows.front().createdAt, stored.createdAt) << label;
    EXPECT_EQ(rows.front().updatedAt, "2026-06-01T08:00:01Z") << label;
    if (c.expectedVersion == 2) {
      // The finalised version stays exactly as it was.
      EXPECT_EQ(encodeJson(toJson(rows.back())), encodeJson(toJson(stored))) << label;
    }
  }
}

TEST_F(DocumentStoreTest, ProvenanceIsKeptWhenAbsentAndReplacedWhenGiven) {
  DocumentRecord derived = quotation();
  derived.sourceDocumentId = "source-1";
  derived.relationType = "conversion";
  derived = save(derived, kMorning);

  DocumentRecord plain = derived;
  plain.sourceDocumentId.clear();
  plain.relationType.clear();
  plain = save(plain, at(1s));
  EXPECT_EQ(plain.sourceDocumentId, "source-1");
  EXPECT_EQ(plain.relationType, "conversion");

  DocumentRecord replaced = plain;
  replaced.sourceDocumentId = "source-2";
  replaced.relationType = "duplicate";
  save(replaced, at(2s));
  DocumentRecord stored = store_->get(derived.id, 0)->value();
  EXPECT_EQ(stored.sourceDocumentId, "source-2");
  EXPECT_EQ(stored.relationType, "duplicate");
}

TEST_F(DocumentStoreTest, ListShowsTheLatestVersionNewestFirstThenById) {
  DocumentRecord b = quotation();
  b.id = "b";
  b.status = "已定稿";
  b = save(b, at(1s));
  DocumentRecord a = quotation();
  a.id = "a";
  save(a, at(1s));  // same time as b: ordered by id
  DocumentRecord c = quotation();
  c.id = "c";
  save(c, at(0s));
  b.status = "草稿";
  save(b, at(2s));  // version 2 of b, the newest

  auto list = store_->list();
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::vector<std::pair<std::string, std::int64_t>> seen;
  for (const auto& record : *list) seen.emplace_back(record.id, record.version);
  EXPECT_EQ(seen,
            (std::vector<std::pair<std::string, std::int64_t>>{{"b", 2}, {"a", 1}, {"c", 1}}));

  std::vector<DocumentRecord> bVersions = versions("b");
  ASSERT_EQ(bVersions.size(), 2u);
  EXPECT_EQ(bVersions[0].version, 2);
  EXPECT_EQ(bVersions[1].version, 1);
  EXPECT_TRUE(versions("unknown").empty());
}

TEST_F(DocumentStoreTest, GetFindsExactVersionsOrNothing) {
  DocumentRecord first = finalisedThenDraft().first;
  struct Case {
    std::string id;
    std::int64_t version;
    std::int64_t expected;  // 0: not found
  };
  const Case cases[] = {{first.id, 0, 2}, {first.id, -1, 2}, {first.id, 1, 1}, {first.id, 2, 2},
                        {first.id, 3, 0}, {"missing", 0, 0}, {" ", 0, 0},      {"", 1, 0}};
  for (const auto& c : cases) {
    auto got = store_->get(c.id, c.version);
    ASSERT_TRUE(got.ok()) << got.error().message;
    EXPECT_EQ(got->has_value() ? (*got)->version : 0, c.expected) << c.id << " v" << c.version;
  }
}

TEST_F(DocumentStoreTest, DeleteDraftRemovesOnlyALatestDraft) {
  auto [finalised, revision] = finalisedThenDraft();
  ASSERT_EQ(revision.version, 2);

  ASSERT_TRUE(store_->deleteDraft(finalised.id).ok());
  DocumentRecord listed = store_->list()->at(0);
  EXPECT_EQ(listed.version, 1);
  EXPECT_EQ(listed.status, "已定稿");
  Status again = store_->deleteDraft(finalised.id);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "only draft documents can be deleted");
  EXPECT_TRUE(store_->deleteDraft("unknown").ok());

  DocumentRecord voided = quotation();
  voided.status = "已作废";
  voided = save(voided, kMorning);
  EXPECT_EQ(store_->deleteDraft(voided.id).error().message, "only draft documents can be deleted");
  // A voided latest version is rewritten in place, payload included.
  voided.payload = R"({"number":"rewritten"})";
  DocumentRecord rewritten = save(voided, at(1s));
  EXPECT_EQ(rewritten.version, 1);
  EXPECT_EQ(store_->get(voided.id, 1)->value().payload, R"({"number":"rewritten"})");
}

TEST_F(DocumentStoreTest, SecondConnectionSeesTheConflictOfTheFirst) {
  auto other = SqliteDocumentStore::open(path());
  ASSERT_TRUE(other.ok()) << other.error().message;
  DocumentRecord loaded = save(quotation(), kMorning);
  DocumentRecord mine = loaded;
  mine.customerName = "mine";
  ASSERT_TRUE((*other)->save(mine, at(1s)).ok());
  DocumentRecord theirs = loaded;
  theirs.customerName = "theirs";
  EXPECT_EQ(saveError(theirs, at(2s)), kDocumentConflictMessage);
  EXPECT_EQ(store_->get(loaded.id, 0)->value().customerName, "mine");
}

// Another process's connection that holds a read lock on the file, as a window listing the
// documents does while it reads. A writer cannot commit until it is released.
class ReadLock : public HeldSqliteLock {
 public:
  explicit ReadLock(const fs::path& file)
      : HeldSqliteLock(file, "BEGIN; SELECT count(*) FROM document_versions;") {}
};

TEST_F(DocumentStoreTest, SaveWaitsBrieflyForAnotherProcessesLockAndThenFailsAsLocked) {
  struct Case {
    const char* storedStatus;  // draft: overwrite in place; finalised: next version
    bool releasedInTime;
    std::int64_t savedVersion;  // 0: the save fails
  };
  const Case cases[] = {
      {"草稿", true, 1}, {"已定稿", true, 2}, {"草稿", false, 0}, {"已定稿", false, 0}};
  for (const auto& c : cases) {
    DocumentRecord loaded = quotation();
    loaded.status = c.storedStatus;
    loaded = save(loaded, kMorning);
    DocumentRecord edited = loaded;
    edited.status = "草稿";
    edited.customerName = "edited";

    ReadLock lock(path());
    std::thread releaser;
    if (c.releasedInTime) {
      releaser = std::thread([&lock] {
        std::this_thread::sleep_for(100ms);
        lock.release();
      });
    }
    auto saved = store_->save(edited, at(1s));
    if (releaser.joinable()) releaser.join();
    lock.release();
    if (c.savedVersion != 0) {
      ASSERT_TRUE(saved.ok()) << c.storedStatus << ": " << saved.error().message;
      EXPECT_EQ(saved->version, c.savedVersion);
    } else {
      ASSERT_FALSE(saved.ok()) << c.storedStatus;
      EXPECT_EQ(saved.error().message, "save document: database is locked") << c.storedStatus;
    }
    std::vector<DocumentRecord> rows = versions(loaded.id);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::max<std::int64_t>(c.savedVersion, 1)));
    EXPECT_EQ(rows.front().customerName, c.savedVersion != 0 ? "edited" : "Acme Trading");
  }
}

// Another window holding the write lock, as it does while its save commits: reads and
// DeleteDraft wait for it as saves do, and fail as locked only once it is held past the wait.
template <class T>
Status outcomeOf(const Result<T>& result) {
  return result.ok() ? okStatus() : Status(result.error());
}

TEST_F(DocumentStoreTest, ReadsAndDeleteDraftWaitBrieflyForAnotherWindowsWriteLock) {
  using Operation = std::function<Status(SqliteDocumentStore&, const std::string& id)>;
  struct Case {
    const char* operation;
    Operation run;
    const char* lockedMessage;
  };
  const Case cases[] = {
      {"list", [](SqliteDocumentStore& s, const std::string&) { return outcomeOf(s.list()); },
       "list documents: database is locked"},
      {"versions",
       [](SqliteDocumentStore& s, const std::string& id) { return outcomeOf(s.versions(id)); },
       "list document versions: database is locked"},
      {"get latest",
       [](SqliteDocumentStore& s, const std::string& id) { return outcomeOf(s.get(id, 0)); },
       "find document: database is locked"},
      {"get version 1",
       [](SqliteDocumentStore& s, const std::string& id) { return outcomeOf(s.get(id, 1)); },
       "get document: database is locked"},
      {"delete draft", [](SqliteDocumentStore& s, const std::string& id) { return s.deleteDraft(id); },
       "find document: database is locked"},
  };
  for (const auto& c : cases) {
    for (bool releasedInTime : {true, false}) {
      const std::string id = save(quotation(), kMorning).id;
      HeldSqliteLock lock(path(), "BEGIN EXCLUSIVE");
      std::thread releaser;
      if (releasedInTime) {
        releaser = std::thread([&lock] {
          std::this_thread::sleep_for(100ms);
          lock.release();
        });
      }
      const auto started = steady_clock::now();
      Status outcome = c.run(*store_, id);
      const auto waited = steady_clock::now() - started;
      if (releaser.joinable()) releaser.join();
      lock.release();
      if (releasedInTime) {
        EXPECT_TRUE(outcome.ok()) << c.operation << ": " << outcome.error().message;
      } else {
        ASSERT_FALSE(outcome.ok()) << c.operation;
        EXPECT_EQ(outcome.error().message, c.lockedMessage);
        EXPECT_TRUE(outcome.error().retryable) << c.operation;
        EXPECT_GE(waited, kDocumentLockWait - 100ms) << c.operation << " failed without waiting";
      }
    }
  }
}

// Runs `sql` on another connection right after the store's first SELECT has finished, that is
// between DeleteDraft's look-up and its delete, as another window could.
struct WriteAfterLookup {
  sqlite3* other = nullptr;
  const char* sql = nullptr;
  bool done = false;

  static int onStatement(unsigned, void* context, void* statement, void*) {
    auto* self = static_cast<WriteAfterLookup*>(context);
    std::string text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!self->done && text.rfind("SELECT", 0) == 0) {
      self->done = true;
      EXPECT_EQ(sqlite3_exec(self->other, self->sql, nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(self->other);
    }
    return 0;
  }
};

TEST_F(DocumentStoreTest, DeleteDraftKeepsADraftThatAnotherWindowFinalisedMeanwhile) {
  DocumentRecord draft = save(quotation(), kMorning);
  WriteAfterLookup write;
  ASSERT_EQ(sqlite3_open(path().c_str(), &write.other), SQLITE_OK);
  write.sql = "UPDATE document_versions SET status = '已定稿'";
  sqlite3_trace_v2(store_->database().handle(), SQLITE_TRACE_PROFILE,
                   &WriteAfterLookup::onStatement, &write);
  Status deleted = store_->deleteDraft(draft.id);
  sqlite3_trace_v2(store_->database().handle(), 0, nullptr, nullptr);
  sqlite3_close(write.other);
  ASSERT_TRUE(write.done);
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().message, "only draft documents can be deleted");
  std::vector<DocumentRecord> rows = versions(draft.id);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().status, "已定稿");
}

TEST_F(DocumentStoreTest, UnreadableRowsFailWithTheReadersMessage) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO document_versions VALUES ('bad', 'two', 'quotation', '', '', "
                         "'', 'USD', 1, '草稿', '', '', '{}', 't', 't')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string cause = "column version is not an integer";
  EXPECT_EQ(store_->list().error().message, "scan document: " + cause);
  EXPECT_EQ(store_->versions("bad").error().message, "scan document version: " + cause);
  EXPECT_EQ(store_->get("bad", 0).error().message, "find document: " + cause);
  EXPECT_EQ(store_->deleteDraft("bad").error().message, "find document: " + cause);
  DocumentRecord record = quotation();
  record.id = "bad";
  EXPECT_EQ(saveError(record, kMorning), "find document: " + cause);
}

// A table of the right name and columns written by something that did not enforce NOT NULL
// or column types: every odd value reaches the row reader.
TEST(DocumentStoreRows, EachUnreadableColumnIsNamed) {
  struct Case {
    const char* values;
    const char* cause;
  };
  const Case cases[] = {
      {"'d', 1, NULL, '', '', '', 'USD', 1, '草稿', '', '', '{}', 't', 't'",
       "column tool_id is NULL"},
      {"'d', NULL, 'quotation', '', '', '', 'USD', 1, '草稿', '', '', '{}', 't', 't'",
       "column version is NULL"},
      {"'d', 1.5, 'quotation', '', '', '', 'USD', 1, '草稿', '', '', '{}', 't', 't'",
       "column version is not an integer"},
      {"'d', 1, 'quotation', '', '', '', 'USD', NULL, '草稿', '', '', '{}', 't', 't'",
       "column amount is NULL"},
      {"'d', 1, 'quotation', '', '', '', 'USD', 'many', '草稿', '', '', '{}', 't', 't'",
       "column amount is not a number"},
      {"'d', 1, 'quotation', '', '', '', 'USD', 1, '草稿', '', '', NULL, 't', 't'",
       "column payload is NULL"},
      {"'d', 1, 'quotation', '', '', '', 'USD', 1, '草稿', '', '', '{}', 't', NULL",
       "column updated_at is NULL"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    fs::path file = folder.path() / "documents.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE document_versions (id, version, tool_id, document_number, customer_id, "
        "customer_name, currency, amount, status, source_document_id, relation_type, payload, "
        "created_at, updated_at); INSERT INTO document_versions VALUES (" +
        std::string(c.values) + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.values;
    sqlite3_close(db);
    auto store = SqliteDocumentStore::open(file);
    ASSERT_TRUE(store.ok()) << store.error().message;
    auto read = (*store)->versions("d");
    ASSERT_FALSE(read.ok()) << c.values;
    EXPECT_EQ(read.error().message, std::string("scan document version: ") + c.cause);
  }
}

// A table written before documents recorded where they came from.
void writeOldTable(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const char* sql =
      "CREATE TABLE document_versions (id TEXT NOT NULL, version INTEGER NOT NULL, "
      "tool_id TEXT NOT NULL, document_number TEXT NOT NULL, customer_id TEXT NOT NULL, "
      "customer_name TEXT NOT NULL, currency TEXT NOT NULL, amount REAL NOT NULL, "
      "status TEXT NOT NULL, payload TEXT NOT NULL, created_at TEXT NOT NULL, "
      "updated_at TEXT NOT NULL, PRIMARY KEY (id, version));"
      "INSERT INTO document_versions VALUES ('old', 1, 'packing-list', 'PL-1', '', 'Old Co', "
      "'EUR', 10, '已定稿', '{}', '2025-01-01T00:00:00Z', '2025-01-02T00:00:00Z');";
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST(DocumentStoreMigration, OldTablesGainTheProvenanceColumns) {
  TempFolder folder;
  fs::path file = folder.path() / "documents.db";
  writeOldTable(file);
  auto store = SqliteDocumentStore::open(file);
  ASSERT_TRUE(store.ok()) << store.error().message;
  auto old = (*store)->get("old", 0);
  ASSERT_TRUE(old.ok() && old->has_value()) << (old.ok() ? "missing" : old.error().message);
  EXPECT_EQ(
      encodeJson(toJson(**old)),
      R"({"id":"old","version":1,"toolId":"packing-list","documentNumber":"PL-1","customerId":"",)"
      R"("customerName":"Old Co","currency":"EUR","amount":10,"status":"已定稿","payload":"{}",)"
      R"("createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"})");
  DocumentRecord derived = **old;
  derived.status = "草稿";
  derived.sourceDocumentId = "src";
  derived.relationType = "duplicate";
  auto saved = (*store)->save(derived, kMorning);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(saved->version, 2);
  EXPECT_EQ((*store)->get("old", 2)->value().relationType, "duplicate");
  (*store)->close();
  // Opening again finds the columns in place and adds nothing.
  EXPECT_TRUE(SqliteDocumentStore::open(file).ok());
}

void writeView(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE VIEW document_versions AS SELECT 1 AS id", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST(DocumentStoreOpening, FailuresNameTheStepThatFailed) {
  TempFolder folder;
  fs::path blocker = folder.path() / "file";
  std::ofstream(blocker) << "x";
  fs::path notDatabase = folder.path() / "garbage.db";
  std::ofstream(notDatabase) << std::string(4096, 'g');
  fs::path view = folder.path() / "view.db";
  writeView(view);
  struct Case {
    fs::path path;
    const char* message;
  };
  const Case cases[] = {
      {blocker / "sub" / "documents.db", "create document data directory: mkdir "},
      {folder.path(), "open document database: unable to open database file"},
      {notDatabase, "open document database: file is not a database"},
      {view, "add document provenance column source_document_id: Cannot add a column to a view"},
  };
  for (const auto& c : cases) {
    auto store = SqliteDocumentStore::open(c.path);
    ASSERT_FALSE(store.ok()) << c.path;
    EXPECT_EQ(store.error().message.rfind(c.message, 0), 0u) << store.error().message;
  }
}

// A window that opens the store while another one saves waits for the save instead of
// failing at its first step.
TEST(DocumentStoreOpening, WaitsForAnotherWindowsWriteLock) {
  TempFolder folder;
  fs::path file = folder.path() / "documents.db";
  ASSERT_TRUE(SqliteDocumentStore::open(file).ok());
  HeldSqliteLock lock(file, "BEGIN EXCLUSIVE");
  std::thread releaser([&lock] {
    std::this_thread::sleep_for(300ms);
    lock.release();
  });
  auto store = SqliteDocumentStore::open(file);
  releaser.join();
  ASSERT_TRUE(store.ok()) << store.error().message;
  EXPECT_TRUE((*store)->list().ok());
}

// A full disk is reported as such, whatever kind of write the save needed, and leaves the
// stored versions as they were; once there is room again the same save succeeds.
TEST(DocumentStoreFullDisk, ASaveWithoutRoomSaysSoAndKeepsTheStoredVersions) {
  testing::SmallTmpfs disk(1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "needs a small tmpfs: " << disk.refusal();
  auto opened = SqliteDocumentStore::open(disk.path() / "documents.db");
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  SqliteDocumentStore& store = **opened;
  struct Case {
    const char* write;
    const char* storedStatus;  // nullptr: nothing stored yet
    std::int64_t savedVersion;
  };
  const Case cases[] = {
      {"first version", nullptr, 1},
      {"draft overwritten", "草稿", 1},
      {"next version after a finalised one", "已定稿", 2},
  };
  // More than any page left over: the write needs new pages.
  const std::string large = R"({"remarks":")" + std::string(64 * 1024, 'x') + R"("})";
  for (const auto& c : cases) {
    DocumentRecord edit = quotation();
    if (c.storedStatus != nullptr) {
      edit.status = c.storedStatus;
      auto stored = store.save(edit, kMorning);
      ASSERT_TRUE(stored.ok()) << c.write << ": " << stored.error().message;
      edit = *stored;
    }
    auto before = store.list();
    ASSERT_TRUE(before.ok());
    edit.status = "草稿";
    edit.payload = large;

    ASSERT_TRUE(disk.fill()) << c.write;
    auto refused = store.save(edit, at(1s));
    disk.unfill();
    ASSERT_FALSE(refused.ok()) << c.write;
    EXPECT_EQ(refused.error().message, "save document: database or disk is full") << c.write;

    auto after = store.list();
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), before->size()) << c.write;
    for (std::size_t i = 0; i < after->size(); ++i) {
      EXPECT_EQ(toJson((*after)[i]), toJson((*before)[i])) << c.write;
    }
    auto check = SqliteStatement::prepare(store.database().handle(), "PRAGMA integrity_check");
    ASSERT_TRUE(check.ok() && check->step().ok());
    EXPECT_EQ(check->columnText(0), "ok") << c.write;

    auto saved = store.save(edit, at(2s));
    ASSERT_TRUE(saved.ok()) << c.write << ": " << saved.error().message;
    EXPECT_EQ(saved->version, c.savedVersion) << c.write;
    EXPECT_EQ(saved->payload, large) << c.write;
  }
}

}  // namespace
}  // namespace tb
