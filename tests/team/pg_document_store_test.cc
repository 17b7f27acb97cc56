// What only the team server's document store has to show: seats racing on one document,
// who and when each row records, an unreachable server, and texts the server cannot hold.
#include "team/pg_document_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/store_backend.h"
#include "document_store_harness.h"
#include "host/document_samples.h"
#include "team/team_errors.h"

namespace tb {
namespace {

using namespace std::chrono;
using testing::openPgDocuments;
using testing::openTeamSession;
using testing::PgDocumentHarness;
using testing::PgTestCluster;
using testing::quotation;

struct Seat {
  std::string name;
  std::unique_ptr<DocumentStore> store;
};

// The saves of both seats, started at the same moment from two threads.
std::vector<Result<DocumentRecord>> race(std::vector<Seat>& seats, const std::vector<DocumentRecord>& edits) {
  std::vector<std::optional<Result<DocumentRecord>>> results(seats.size());
  std::latch start(static_cast<std::ptrdiff_t>(seats.size()));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seats.size(); ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      results[i].emplace(seats[i].store->save(edits[i], nowUtc()));
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<Result<DocumentRecord>> out;
  for (auto& result : results) out.push_back(std::move(*result));
  return out;
}

// A finalised version stays as it was unless it is saved again finalised with the same text.
bool opensNextVersion(const DocumentRecord& stored, const DocumentRecord& edit) {
  return stored.status == "已定稿" && (edit.status != "已定稿" || edit.payload != stored.payload);
}

// Two seats, each on a session of its own, load the same version and save it at once, round
// after round: from a draft both finalise it in place; from a finalised version both open the
// next one, or (every other time) one refreshes it in place while the other opens the next.
// Each round exactly one wins, the other is told of the conflict, and the versions count up
// without a gap.
TEST(PgDocumentStoreRace, TwoSeatsSavingOneDocumentAtOnceExactlyOneWinsEachRound) {
  const std::string database = PgTestCluster::shared().createDatabase();
  std::vector<Seat> seats;
  for (const char* name : {"王丽", "李雷"}) {
    seats.push_back({name, openPgDocuments(openTeamSession(database, name))});
    ASSERT_NE(seats.back().store, nullptr);
  }
  DocumentRecord first = quotation();
  first.status = "已定稿";
  auto created = seats[0].store->save(first, nowUtc());
  ASSERT_TRUE(created.ok()) << created.error().message;
  const std::string id = created->id;

  constexpr int kRounds = 100;
  std::map<std::string, int> wins;
  std::int64_t versionsOpened = 1;
  for (int round = 0; round < kRounds; ++round) {
    auto loaded = seats[0].store->get(id, 0);
    ASSERT_TRUE(loaded.ok() && loaded->has_value());
    const DocumentRecord base = **loaded;
    std::vector<DocumentRecord> edits;
    for (std::size_t i = 0; i < seats.size(); ++i) {
      DocumentRecord edit = base;
      edit.customerName = seats[i].name;
      edit.payload = R"({"round":)" + std::to_string(round) + R"(,"by":")" + seats[i].name + "\"}";
      if (base.status != "已定稿") {
        edit.status = "已定稿";
      } else if (round % 4 == 2 && i == 0) {
        edit.payload = base.payload;  // refreshed in place
      } else {
        edit.status = "草稿";
      }
      edits.push_back(edit);
    }
    auto results = race(seats, edits);

    int winner = -1;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (results[i].ok()) {
        EXPECT_EQ(winner, -1) << "round " << round << ": both saved";
        winner = static_cast<int>(i);
      } else {
        EXPECT_EQ(results[i].error().message, kDocumentConflictMessage) << "round " << round;
      }
    }
    ASSERT_NE(winner, -1) << "round " << round << ": nobody saved";
    ++wins[seats[winner].name];
    const bool opened = opensNextVersion(base, edits[winner]);
    versionsOpened += opened ? 1 : 0;
    EXPECT_EQ(results[winner]->version, base.version + (opened ? 1 : 0)) << "round " << round;
    DocumentRecord stored = seats[1].store->get(id, 0)->value();
    EXPECT_EQ(encodeJson(toJson(stored)), encodeJson(toJson(*results[winner]))) << "round " << round;
    EXPECT_EQ(stored.updatedBy, seats[winner].name);
  }

  auto versions = seats[0].store->versions(id);
  ASSERT_TRUE(versions.ok()) << versions.error().message;
  ASSERT_EQ(versions->size(), static_cast<std::size_t>(versionsOpened));
  for (std::size_t i = 0; i < versions->size(); ++i) {
    EXPECT_EQ((*versions)[i].version, static_cast<std::int64_t>(versions->size() - i));
  }
  for (const auto& [seat, count] : wins) std::printf("  %s won %d of %d rounds\n", seat.c_str(), count, kRounds);
}

// Two seats creating a document under the same new id at once: one creates it, the other
// is told that it exists now.
TEST(PgDocumentStoreRace, TwoSeatsCreatingOneIdAtOnceExactlyOneCreatesIt) {
  const std::string database = PgTestCluster::shared().createDatabase();
  std::vector<Seat> seats;
  for (const char* name : {"王丽", "李雷"}) seats.push_back({name, openPgDocuments(openTeamSession(database, name))});
  for (int round = 0; round < 20; ++round) {
    std::vector<DocumentRecord> edits(2, quotation());
    for (auto& edit : edits) edit.id = "new-" + std::to_string(round);
    auto results = race(seats, edits);
    int saved = 0;
    for (const auto& result : results) {
      if (result.ok()) {
        ++saved;
        EXPECT_EQ(result->version, 1);
      } else {
        EXPECT_EQ(result.error().message, kDocumentConflictMessage);
      }
    }
    EXPECT_EQ(saved, 1) << "round " << round;
    EXPECT_EQ(seats[0].store->versions("new-" + std::to_string(round))->size(), 1u);
  }
}

// Each row names the seat and carries the server's time, as the record does; only the one
// version that saves build on is marked as the latest.
TEST(PgDocumentStoreRows, RowsRecordTheSeatTheServersTimeAndOneLatestVersion) {
  PgDocumentHarness harness;
  ASSERT_TRUE(harness.opened());
  DocumentRecord record = quotation();
  record.status = "已定稿";
  auto first = harness.store().save(record, nowUtc() - hours(24 * 365));
  ASSERT_TRUE(first.ok()) << first.error().message;
  DocumentRecord revision = *first;
  revision.status = "草稿";
  auto other = harness.openOther();
  auto second = other->save(revision, nowUtc());
  ASSERT_TRUE(second.ok()) << second.error().message;

  auto rows = harness.admin(
      "SELECT version, updated_by, updated_at, created_at, latest FROM acme.document_versions ORDER BY version");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "王丽", first->updatedAt, first->createdAt, "f"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "李雷", second->updatedAt, first->createdAt, "t"}));
  // The server's clock, not the time the caller passed (a year ago).
  SystemTime written;
  ASSERT_TRUE(testing::parseStamp(first->updatedAt, written));
  EXPECT_LT(std::chrono::abs(written - nowUtc()), minutes(1)) << first->updatedAt;

  ASSERT_TRUE(harness.store().deleteDraft(first->id).ok());
  rows = harness.admin("SELECT version, updated_by, latest FROM acme.document_versions");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"1", "王丽", "t"}}));
}

// The server's text cannot hold a NUL character or bytes that are not UTF-8: such a save is
// refused with the reason, and nothing is written.
TEST(PgDocumentStoreTexts, TextsTheServerCannotHoldAreRefusedAndWriteNothing) {
  PgDocumentHarness harness;
  ASSERT_TRUE(harness.opened());
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string customerName;
    const char* error;
  };
  const Case cases[] = {
      {"NUL", "Acme\0Trading"s, "save document: team statement parameter holds a NUL character"},
      {"byte FF", "Acme \xff", "save document: invalid byte sequence for encoding \"UTF8\": 0xff"},
  };
  const std::string before = harness.storedState();
  for (const Case& c : cases) {
    DocumentRecord record = quotation();
    record.customerName = c.customerName;
    auto saved = harness.store().save(record, nowUtc());
    ASSERT_FALSE(saved.ok()) << c.name;
    EXPECT_EQ(saved.error().message, c.error) << c.name;
  }
  EXPECT_EQ(harness.storedState(), before);
  // Stored verbatim, as on the desk, is every other text.
  DocumentRecord odd = quotation();
  odd.customerName = "O'Brien \"&\" 王丽 \\ %s $1 ; DROP TABLE document_versions; --";
  auto saved = harness.store().save(odd, nowUtc());
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(harness.store().get(saved->id, 0)->value().customerName, odd.customerName);
}

// With the server stopped every call answers at once with the unreachable message; once it
// is back the same store works again, without the failed save.
TEST(PgDocumentStoreServer, StoppedServerFailsEveryCallFastAndTheStoreRecovers) {
  PgDocumentHarness harness;
  ASSERT_TRUE(harness.opened());
  DocumentStore& store = harness.store();
  auto kept = store.save(quotation(), nowUtc());
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  DocumentRecord lost = quotation();
  lost.id = "while-stopped";
  {
    testing::StoppedCluster stopped;
    using Call = std::function<Status()>;
    auto status = [](const auto& result) { return result.ok() ? okStatus() : Status(result.error()); };
    const std::pair<const char*, Call> calls[] = {
        {"save", [&] { return status(store.save(lost, nowUtc())); }},
        {"list", [&] { return status(store.list()); }},
        {"versions", [&] { return status(store.versions(kept->id)); }},
        {"get", [&] { return status(store.get(kept->id, 0)); }},
        {"get version", [&] { return status(store.get(kept->id, 1)); }},
        {"delete draft", [&] { return store.deleteDraft(kept->id); }},
    };
    for (const auto& [name, call] : calls) {
      const auto started = steady_clock::now();
      Status outcome = call();
      const auto took = steady_clock::now() - started;
      ASSERT_FALSE(outcome.ok()) << name;
      EXPECT_EQ(outcome.error().message, kTeamServerUnreachable) << name;
      EXPECT_TRUE(outcome.error().retryable) << name;
      EXPECT_LT(took, seconds(3)) << name;
    }
  }
  // The session spaces out its attempts after failures; within a few seconds it is back.
  Result<std::vector<DocumentRecord>> listed = Error{"not tried"};
  for (auto deadline = steady_clock::now() + seconds(10); steady_clock::now() < deadline;) {
    listed = store.list();
    if (listed.ok()) break;
    std::this_thread::sleep_for(milliseconds(100));
  }
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().id, kept->id);
  EXPECT_TRUE(store.save(lost, nowUtc()).ok());
}

// The application's team backend opens this store on the team server.
TEST(PgDocumentStoreBackend, TeamBackendOpensTheDocumentStoreOnTheServer) {
  const std::string database = PgTestCluster::shared().createDatabase();
  TeamSessionConfig config;
  config.setting = testing::clusterSocketSetting(database);
  config.tenantCode = testing::kTeamTenant;
  config.programVersion = "0.3.7";
  testing::TempFolder cache;
  auto backend = newTeamStoreBackend(config, cache.path());
  auto store = backend->openDocuments();
  ASSERT_TRUE(store.ok()) << store.error().message;
  auto saved = (*store)->save(quotation(), nowUtc());
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(saved->updatedBy, config.setting.seat);
  auto rows = PgTestCluster::shared().admin(database, "SELECT id, updated_by FROM acme.document_versions");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{saved->id, config.setting.seat}}));
}

}  // namespace
}  // namespace tb
