// Reads of a document while it is being saved again and again, from another thread of the
// same window or from another window on the same file: every read is one whole version.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "documents/sqlite_document_store.h"
#include "support/json.h"
#include "test_folders.h"

namespace tb {
namespace {

constexpr int kLines = 200;
constexpr int kReads = 1000;
constexpr int kReaders = 4;
// Every 50th save finalises, so the next one opens a new version instead of overwriting.
constexpr int kFinaliseEvery = 50;

// Save number `save` of the document: its columns and every one of its lines carry the number.
DocumentRecord saveNumber(int save) {
  DocumentRecord record;
  record.toolId = "quotation";
  record.documentNumber = "QT-" + std::to_string(save);
  record.customerName = "buyer of save " + std::to_string(save);
  record.currency = "USD";
  record.amount = save;
  record.status = save % kFinaliseEvery == 0 ? "已定稿" : "草稿";
  Json items = Json::array();
  for (int line = 1; line <= kLines; ++line) {
    items.push_back({{"line", line}, {"save", save}, {"description", "carton of 24 pieces"}});
  }
  record.payload = encodeJson({{"documentNumber", record.documentNumber}, {"items", items}});
  return record;
}

// Empty when `record` is one whole save: all its lines and its columns from the same save.
std::string brokenSave(const DocumentRecord& record) {
  auto payload = parseJsonStrict(record.payload);
  if (!payload.ok()) return "payload is no JSON: " + payload.error().message;
  const Json& items = (*payload)["items"];
  if (!items.is_array() || items.size() != kLines) {
    return "version " + std::to_string(record.version) + " has " +
           std::to_string(items.is_array() ? items.size() : 0) + " lines";
  }
  const int save = items[0].value("save", -1);
  for (const Json& item : items) {
    if (item.value("save", -1) != save) {
      return "lines of saves " + std::to_string(save) + " and " + item.value("save", Json()).dump();
    }
  }
  const DocumentRecord expected = saveNumber(save);
  if (record.documentNumber != expected.documentNumber ||
      record.customerName != expected.customerName || record.amount != expected.amount) {
    return "columns of " + record.documentNumber + " with the lines of save " +
           std::to_string(save);
  }
  return {};
}

// What the readers saw that was not one whole version, or a read that failed.
class Findings {
 public:
  void add(std::string finding) {
    std::lock_guard<std::mutex> lock(mu_);
    if (findings_.size() < 10) findings_.push_back(std::move(finding));
    ++count_;
  }
  void check(const std::string& read, const DocumentRecord& record) {
    if (std::string broken = brokenSave(record); !broken.empty()) add(read + ": " + broken);
  }
  int count() {
    std::lock_guard<std::mutex> lock(mu_);
    return count_;
  }
  std::string summary() {
    std::lock_guard<std::mutex> lock(mu_);
    std::string out;
    for (const auto& f : findings_) out += "\n  " + f;
    return out;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> findings_;
  int count_ = 0;
};

// One read of the document by reader call `call`: its latest version, the list, or every
// version (which must number down from the latest to 1 without a gap).
void readOnce(SqliteDocumentStore& store, const std::string& id, int call, Findings& findings) {
  switch (call % 3) {
    case 0: {
      auto got = store.get(id, 0);
      if (!got.ok()) return findings.add("get: " + got.error().message);
      if (!got->has_value()) return findings.add("get: not found");
      return findings.check("get", **got);
    }
    case 1: {
      auto listed = store.list();
      if (!listed.ok()) return findings.add("list: " + listed.error().message);
      if (listed->size() != 1) return findings.add("list: " + std::to_string(listed->size()));
      return findings.check("list", listed->front());
    }
    default: {
      auto versions = store.versions(id);
      if (!versions.ok()) return findings.add("versions: " + versions.error().message);
      std::int64_t expected = versions->empty() ? 0 : versions->front().version;
      for (const DocumentRecord& version : *versions) {
        if (version.version != expected--) return findings.add("versions: a gap");
        findings.check("versions", version);
      }
      if (expected != 0) findings.add("versions: the first ones missing");
    }
  }
}

struct Route {
  const char* name;
  bool readersOwnStore;  // false: the writer's store, shared by threads of one window
};

TEST(DocumentReadConsistency, EveryReadDuringRepeatedSavesIsOneWholeVersion) {
  const Route routes[] = {{"threads of one window", false}, {"another window", true}};
  for (const Route& route : routes) {
    testing::TempFolder folder;
    const auto file = folder.path() / "documents.db";
    auto writerStore = SqliteDocumentStore::open(file);
    ASSERT_TRUE(writerStore.ok()) << writerStore.error().message;
    std::unique_ptr<SqliteDocumentStore> readerStore;
    if (route.readersOwnStore) {
      auto opened = SqliteDocumentStore::open(file);
      ASSERT_TRUE(opened.ok()) << opened.error().message;
      readerStore = std::move(opened).value();
    }
    SqliteDocumentStore& writer = **writerStore;
    SqliteDocumentStore& readers = readerStore ? *readerStore : writer;

    auto first = writer.save(saveNumber(1), nowUtc());
    ASSERT_TRUE(first.ok()) << first.error().message;
    const std::string id = first->id;

    std::atomic<bool> stop{false};
    std::atomic<int> saves{1};
    std::string writerFailure;
    std::thread writerThread([&] {
      DocumentRecord token = *first;
      for (int save = 2; !stop; ++save) {
        DocumentRecord next = saveNumber(save);
        next.id = id;
        next.version = token.version;
        next.updatedAt = token.updatedAt;
        auto saved = writer.save(next, nowUtc());
        if (!saved.ok()) {
          writerFailure = saved.error().message;
          return;
        }
        token = *saved;
        ++saves;
      }
    });

    Findings findings;
    std::atomic<int> calls{0};
    std::vector<std::thread> readerThreads;
    for (int r = 0; r < kReaders; ++r) {
      readerThreads.emplace_back([&] {
        for (int call; (call = calls++) < kReads;) readOnce(readers, id, call, findings);
      });
    }
    for (auto& t : readerThreads) t.join();
    const int savesWhileReading = saves;
    stop = true;
    writerThread.join();

    EXPECT_EQ(writerFailure, "") << route.name;
    EXPECT_GT(savesWhileReading, 1) << route.name << ": the writer never saved during the reads";
    EXPECT_EQ(findings.count(), 0) << route.name << ", " << savesWhileReading
                                   << " saves:" << findings.summary();
    std::printf("  %s: %d reads during %d saves\n", route.name, kReads, savesWhileReading);
  }
}

}  // namespace
}  // namespace tb
