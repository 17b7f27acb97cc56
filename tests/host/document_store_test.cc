// The SQLite document store's own cases: its file, its locks, old tables, the caller's clock.
// The rules every document store keeps are tested in tests/team/document_store_contract_test.cc.
#include "documents/sqlite_document_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "document_samples.h"
#include "held_sqlite_lock.h"
#include "small_tmpfs.h"
#include "storage/sqlite_statement.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::HeldSqliteLock;
using testing::TempFolder;

using testing::kMorning;
// A short name for a time offset from kMorning: at(500ms) is 08:00:00.5 UTC on 1 June 2026. Tests
// pass such times to save, so the timestamps they expect are exact and do not depend on the
// machine's clock.
constexpr auto at = testing::morningPlus;
using testing::quotation;

// googletest builds a new fixture for each test, so a test starts with its own folder and an empty
// store, and statements that touch the whole table only meet rows the test itself wrote.
class DocumentStoreTest : public ::testing::Test {
 protected:
  // A failed assertion here makes googletest skip the test body, so tests may use store_ without
  // checking it for null.
  void SetUp() override {
    auto opened = SqliteDocumentStore::open(path());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    store_ = std::move(opened).value();
  }
  fs::path path() const { return folder_.path() / "tenant" / "documents.db"; }

  // Reports a failure without ending the test and then hands back an empty record, so later
  // expectations still run but compare against blank fields.
  DocumentRecord save(DocumentRecord record, SystemTime now) {
    auto saved = store_->save(std::move(record), now);
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    return saved.ok() ? *saved : DocumentRecord{};
  }
  // Success comes back as the text "saved", so a save that should have been refused shows up as a
  // readable mismatch against the expected message.
  std::string saveError(DocumentRecord record, SystemTime now) {
    auto saved = store_->save(std::move(record), now);
    return saved.ok() ? "saved" : saved.error().message;
  }
  std::vector<DocumentRecord> versions(const std::string& id) {
    auto rows = store_->versions(id);
    EXPECT_TRUE(rows.ok()) << rows.error().message;
    return rows.ok() ? *rows : std::vector<DocumentRecord>{};
  }

  // Members are destroyed in reverse order, so the store goes first while its folder still exists.
  // Keep folder_ declared above store_.
  TempFolder folder_;
  std::unique_ptr<SqliteDocumentStore> store_;
};

// The mask keeps the nine rwx bits and drops set-id and sticky bits. 0755 lets the owner write,
// while group and others can only list and enter the folder.
TEST_F(DocumentStoreTest, OpeningCreatesTheTenantFolderReadableByAll) {
  EXPECT_EQ(fs::status(path().parent_path()).permissions() & fs::perms::all, fs::perms(0755));
}

// The sample covers the lenient side: "ID" and "toolid" match despite their case, 2.0 is taken as
// the integer 2, null leaves status empty, and the unknown key "extra" is ignored.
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
  // The strict side: numbers sent as strings, a payload sent as an object instead of text, a
  // number for a name, and two top-level values that are not objects.
  for (const char* wrong :
       {R"({"version":"1"})", R"({"amount":"1"})", R"({"payload":{}})", R"({"updatedBy":1})", "[]",
        "null"}) {
    DocumentRecord ignored;
    EXPECT_FALSE(decodeArgument(parseJsonStrict(wrong).value(), ignored)) << wrong;
  }
}

// updatedAt doubles as the token that shows whether a caller has seen the latest save, so it must
// change even when the clock has not. Here .5 becomes .500000001, and a third save that still
// carries .5 is refused as a conflict.
TEST_F(DocumentStoreTest, SaveAtTheStoredTimeMovesUpdatedAtOnByOneNanosecond) {
  DocumentRecord first = save(quotation(), at(500ms));
  DocumentRecord again = save(first, at(500ms));
  EXPECT_EQ(first.updatedAt, "2026-06-01T08:00:00.5Z");
  EXPECT_EQ(again.updatedAt, "2026-06-01T08:00:00.500000001Z");
  EXPECT_EQ(again.createdAt, first.createdAt);
  // The old token is now outdated.
  EXPECT_EQ(saveError(first, at(500ms)), kDocumentConflictMessage);
}

// Another process's connection that holds a read lock on the file, as a window listing the
// documents does while it reads. A writer cannot commit until it is released.
class ReadLock : public HeldSqliteLock {
 public:
  // A plain BEGIN takes no lock in SQLite. The SELECT acquires the shared lock, and the open
  // transaction keeps it after the rows have been read.
  explicit ReadLock(const fs::path& file)
      : HeldSqliteLock(file, "BEGIN; SELECT count(*) FROM document_versions;") {}
};

// Both ways of writing are tried, overwriting a draft and adding a version after a finalised one,
// because both must wait for the lock and report the same error when it stays.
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
    // The record has no id yet, so each case stores a document of its own at version 1. This must
    // happen before the lock is taken, or this save would be the one that waits.
    loaded = save(loaded, kMorning);
    DocumentRecord edited = loaded;
    edited.status = "草稿";
    edited.customerName = "edited";

    ReadLock lock(path());
    std::thread releaser;
    if (c.releasedInTime) {
      // 100 ms has to stay well below the store's own lock wait. The thread refers to the local
      // lock, so it must be joined before that lock goes out of scope.
      releaser = std::thread([&lock] {
        std::this_thread::sleep_for(100ms);
        lock.release();
      });
    }
    auto saved = store_->save(edited, at(1s));
    if (releaser.joinable()) releaser.join();
    // Frees the lock in the cases without a releasing thread. In the others this is a second call,
    // so release must tolerate being repeated; joining first keeps the two calls from overlapping.
    lock.release();
    if (c.savedVersion != 0) {
      ASSERT_TRUE(saved.ok()) << c.storedStatus << ": " << saved.error().message;
      EXPECT_EQ(saved->version, c.savedVersion);
    } else {
      ASSERT_FALSE(saved.ok()) << c.storedStatus;
      EXPECT_EQ(saved.error().message, "save document: database is locked") << c.storedStatus;
    }
    std::vector<DocumentRecord> rows = versions(loaded.id);
    // A failed save has savedVersion 0 but still leaves the original row, hence the minimum of 1.
    // An overwritten draft also gives 1 row, and a new version after a finalised one gives 2.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::max<std::int64_t>(c.savedVersion, 1)));
    // Versions come newest first: after a finalised document is edited, version 2 with the new
    // name is at the front and version 1 follows.
    EXPECT_EQ(rows.front().customerName, c.savedVersion != 0 ? "edited" : "Acme Trading");
  }
}

// Another window holding the write lock, as it does while its save commits: reads and
// DeleteDraft wait for it as saves do, and fail as locked only once it is held past the wait.
template <class T>
Status outcomeOf(const Result<T>& result) {
  // Drops the value and keeps only success or the error, so operations with different result types
  // fit one table of cases.
  return result.ok() ? okStatus() : Status(result.error());
}

TEST_F(DocumentStoreTest, ReadsAndDeleteDraftWaitBrieflyForAnotherWindowsWriteLock) {
  using Operation = std::function<Status(SqliteDocumentStore&, const std::string& id)>;
  struct Case {
    const char* operation;
    Operation run;
    const char* lockedMessage;
  };
  // The messages tell which step met the lock. Version 0 asks for the latest and goes through the
  // look-up that deleteDraft also starts with, so both report "find document", while a fixed
  // version reports "get document".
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
      // A new draft for each round, since the delete case removes its document when the lock is
      // released in time and would find nothing in the next round.
      const std::string id = save(quotation(), kMorning).id;
      // With a rollback journal an exclusive transaction shuts out readers too. In WAL mode reads
      // would carry on, and the rounds that expect a locked error would fail.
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
        // The lower bound shows that the operation really waited rather than failing at once. The
        // 100 ms of slack allows for a wait that ends slightly early; no upper bound is checked.
        EXPECT_GE(waited, kDocumentLockWait - 100ms) << c.operation << " failed without waiting";
      }
    }
  }
}

// Runs `sql` on another connection right after the store's first SELECT has finished, that is
// between DeleteDraft's look-up and its delete, as another window could.
struct WriteAfterLookup {
  // The connection belongs to the test, which opens and closes it; this struct only borrows it.
  sqlite3* other = nullptr;
  const char* sql = nullptr;
  bool done = false;

  // Has the signature sqlite3_trace_v2 expects. For a profile event the third argument is the
  // statement that has just finished. It runs on the store's thread inside the store's own call,
  // which is what places the write exactly between two of its steps.
  static int onStatement(unsigned, void* context, void* statement, void*) {
    auto* self = static_cast<WriteAfterLookup*>(context);
    std::string text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    // rfind with position 0 is a "starts with" test, and it is case-sensitive. The done flag
    // limits the write to the first SELECT, so later ones pass untouched.
    if (!self->done && text.rfind("SELECT", 0) == 0) {
      self->done = true;
      // This connection sets no busy timeout, so the write fails at once if the look-up still
      // holds a lock on the file.
      EXPECT_EQ(sqlite3_exec(self->other, self->sql, nullptr, nullptr, nullptr), SQLITE_OK)
          << sqlite3_errmsg(self->other);
    }
    return 0;
  }
};

// The look-up sees a draft, yet the row is finalised by the time the delete runs. The delete must
// therefore check the status again itself instead of relying on what was read before.
TEST_F(DocumentStoreTest, DeleteDraftKeepsADraftThatAnotherWindowFinalisedMeanwhile) {
  DocumentRecord draft = save(quotation(), kMorning);
  WriteAfterLookup write;
  ASSERT_EQ(sqlite3_open(path().c_str(), &write.other), SQLITE_OK);
  write.sql = "UPDATE document_versions SET status = '已定稿'";
  // Installed after the draft is saved, so that save's own statements cannot trigger the write.
  sqlite3_trace_v2(store_->database().handle(), SQLITE_TRACE_PROFILE,
                   &WriteAfterLookup::onStatement, &write);
  Status deleted = store_->deleteDraft(draft.id);
  // Removed straight after the call because the callback points at a local variable, while the
  // store's connection outlives it. The clean-up also comes before the assertions, which may leave
  // the test early.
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
  // SQLite column types only convert text that looks like a number, so 'two' is stored as text in
  // the version column and the trouble appears when the row is read.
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
  // The save carries an existing id, so it has to look up the stored row first and stops there,
  // before writing anything.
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
    // A separate folder per case, because creating the same table twice in one file would fail.
    TempFolder folder;
    fs::path file = folder.path() / "documents.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Columns declared without a type keep values just as given, so NULL, 1.5 and 'many' survive
    // the insert. Both provenance columns are present, so opening has none to add and the bad
    // value is first met by versions.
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
  // A fatal assertion in a helper only returns from the helper; the calling test goes on.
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
  // Comparing the whole text also fixes which empty fields are written: customerId appears as "",
  // while the source document and relation type of a migrated row are left out.
  EXPECT_EQ(
      encodeJson(toJson(**old)),
      R"({"id":"old","version":1,"toolId":"packing-list","documentNumber":"PL-1","customerId":"",)"
      R"("customerName":"Old Co","currency":"EUR","amount":10,"status":"已定稿","payload":"{}",)"
      R"("createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"})");
  // The old row is finalised version 1, so saving it as a draft adds version 2. That shows the new
  // columns can be written as well as read.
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

// A view takes the table's name but lacks the provenance columns, and SQLite refuses to add
// columns to a view, so opening gets as far as the migration and fails there.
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
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // store opens it. They do not start with SQLite's header, which makes the file not a database.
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
    // Only the start of the message is compared, since the mkdir case continues with details that
    // depend on the temporary folder.
    EXPECT_EQ(store.error().message.rfind(c.message, 0), 0u) << store.error().message;
  }
}

// A window that opens the store while another one saves waits for the save instead of
// failing at its first step.
TEST(DocumentStoreOpening, WaitsForAnotherWindowsWriteLock) {
  TempFolder folder;
  fs::path file = folder.path() / "documents.db";
  // Creates the file and its table, then drops the store at the end of the statement, so the lock
  // below is the only other connection when the store is opened again.
  ASSERT_TRUE(SqliteDocumentStore::open(file).ok());
  HeldSqliteLock lock(file, "BEGIN EXCLUSIVE");
  std::thread releaser([&lock] {
    std::this_thread::sleep_for(300ms);
    lock.release();
  });
  auto store = SqliteDocumentStore::open(file);
  // Joined before the assertion, because leaving the test with a running thread object would
  // terminate the whole test program.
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
  // The cases share one disk and one store, so documents pile up. At about 64 KB of payload each,
  // the three large saves still fit in the 1 MiB.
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

    // The disk is filled only after the starting version is stored and listed, so the save below
    // is the first write that lacks room.
    ASSERT_TRUE(disk.fill()) << c.write;
    auto refused = store.save(edit, at(1s));
    disk.unfill();
    ASSERT_FALSE(refused.ok()) << c.write;
    EXPECT_EQ(refused.error().message, "save document: database or disk is full") << c.write;

    auto after = store.list();
    ASSERT_TRUE(after.ok());
    // Sizes are asserted first so that the loop cannot index past the end of the earlier list.
    ASSERT_EQ(after->size(), before->size()) << c.write;
    for (std::size_t i = 0; i < after->size(); ++i) {
      EXPECT_EQ(toJson((*after)[i]), toJson((*before)[i])) << c.write;
    }
    auto check = SqliteStatement::prepare(store.database().handle(), "PRAGMA integrity_check");
    ASSERT_TRUE(check.ok() && check->step().ok());
    EXPECT_EQ(check->columnText(0), "ok") << c.write;

    // The retry sends the same record with its old updatedAt. It would be refused as a conflict if
    // the failed save had changed the stored token.
    auto saved = store.save(edit, at(2s));
    ASSERT_TRUE(saved.ok()) << c.write << ": " << saved.error().message;
    EXPECT_EQ(saved->version, c.savedVersion) << c.write;
    EXPECT_EQ(saved->payload, large) << c.write;
  }
}

}  // namespace
}  // namespace tb
