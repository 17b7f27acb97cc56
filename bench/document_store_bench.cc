// Document store figures: SaveDocument (a new draft; a finalised re-save) and ListDocuments
// over 10,000 documents of 3 versions each, each next to the same SQL run bare through the
// sqlite3 library, on a database file in a fresh temporary folder ($TMPDIR: put it on the
// disk the program's data lives on, since saves are bound by its syncs). The process is set
// up as the program's main sets it up (allocator). The bare saves run on a connection with
// the store's own durability setting (synchronous), and once more with SQLite's default, to
// show what that setting costs. The list is also run bare on a connection with the store's
// own memory-mapping setting, the fair reference for the store's overhead.
//
//   document_store_bench [saves=500] [list-runs=30]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "documents/document_sql.h"
#include "documents/sqlite_document_store.h"
#include "support/allocator.h"
#include "support/json.h"
#include "support/timestamps.h"
#include "support/uuid.h"

#include "sample_records.h"
#include "sqlite_seeds.h"
#include "samples.h"

namespace {

namespace fs = std::filesystem;
using tb::DocumentRecord;

// Together these make 30,000 rows, of which a list must return 10,000, one for each document. The
// list steps check that count.
constexpr int kListDocuments = 10000;
constexpr int kVersionsEach = 3;

struct Figures {
  double median = 0;
  double p99 = 0;
};

// Picks a value by its rank without interpolating: 500 samples give indexes 250 and 495. With 30
// samples p99 is index 29, the slowest one. The list must not be empty. Sorting works on a copy,
// so the caller's samples keep their order.
Figures figures(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) {
    return micros[std::min(micros.size() - 1, std::size_t(q * micros.size()))];
  };
  return {at(0.5), at(0.99)};
}

using bench::must;
using bench::Samples;

// ---- The same statements through the bare library -------------------------------------

// Reads every column of every row, as the store does.
int stepAll(sqlite3_stmt* stmt) {
  int rows = 0;
  std::size_t bytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // Columns count from 0 and parameters from 1, so the version is column 1 and the amount column
    // 7; the other twelve are text.
    for (int c = 0; c < 14; ++c) {
      if (c == 1)
        bytes += std::size_t(sqlite3_column_int64(stmt, c));
      else if (c == 7)
        bytes += std::size_t(sqlite3_column_double(stmt, c));
      else
        bytes +=
            std::size_t(sqlite3_column_bytes(stmt, c)) + (sqlite3_column_text(stmt, c) != nullptr);
    }
    ++rows;
  }
  // An empty result gives -1, not 0, since no bytes were read. Returning a value that depends on
  // the bytes also keeps the reads from being optimised away.
  return bytes > 0 ? rows : -1;
}

void bareLatest(sqlite3* db, const std::string& id) {
  sqlite3_stmt* stmt = bench::prepareBare(db, tb::document_sql::kLatest);
  bench::bindText(stmt, 1, id);
  stepAll(stmt);
  sqlite3_finalize(stmt);
}

void bareWrite(sqlite3* db, std::string_view sql, const DocumentRecord& r,
               const DocumentRecord* read) {
  sqlite3_stmt* stmt = bench::prepareBare(db, sql);
  bench::bindDocument(stmt, r);
  if (read != nullptr) {
    bench::bindText(stmt, 15, read->updatedAt);
    sqlite3_bind_int64(stmt, 16, read->version);
  }
  must(sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) == 1, "bare write");
  sqlite3_finalize(stmt);
}

// The value of a pragma that answers with one integer.
std::int64_t pragmaValue(sqlite3* db, const char* name) {
  sqlite3_stmt* asked = bench::prepareBare(db, std::string("PRAGMA ") + name);
  must(sqlite3_step(asked) == SQLITE_ROW, name);
  std::int64_t value = sqlite3_column_int64(asked, 0);
  sqlite3_finalize(asked);
  return value;
}

void setPragma(sqlite3* db, const char* name, std::int64_t value) {
  std::string sql = std::string("PRAGMA ") + name + "=" + std::to_string(value);
  must(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, name);
}

// ---- Scenarios --------------------------------------------------------------------------

struct Setup {
  fs::path folder;
  std::unique_ptr<tb::SqliteDocumentStore> store;
  sqlite3* bare = nullptr;         // a second connection on the file, synchronous as the store's
  sqlite3* bareDefault = nullptr;  // a third one with SQLite's default synchronous setting

  explicit Setup(const fs::path& root, const char* name) : folder(root / name) {
    auto opened = tb::SqliteDocumentStore::open(folder / "documents.db");
    must(opened.ok(), "open store");
    store = std::move(opened).value();
    must(sqlite3_open((folder / "documents.db").c_str(), &bare) == SQLITE_OK, "open bare");
    must(sqlite3_open((folder / "documents.db").c_str(), &bareDefault) == SQLITE_OK, "open bare");
    setPragma(bare, "synchronous", pragmaValue(store->database().handle(), "synchronous"));
  }
  ~Setup() {
    sqlite3_close(bare);
    sqlite3_close(bareDefault);
  }
};

// synchronous: 0 OFF, 1 NORMAL, 2 FULL, 3 EXTRA.
void printSynchronous(const Setup& setup) {
  std::printf("synchronous: store %lld, bare %lld, bare default %lld\n",
              static_cast<long long>(pragmaValue(setup.store->database().handle(), "synchronous")),
              static_cast<long long>(pragmaValue(setup.bare, "synchronous")),
              static_cast<long long>(pragmaValue(setup.bareDefault, "synchronous")));
}

// The p99 is given for wall time only; processor time gets just its median.
void printSamples(const char* what, const char* who, const Samples& samples) {
  Figures wall = figures(samples.wall);
  std::printf("%-34s %-22s median %9.1f us, p99 %9.1f us, cpu median %9.1f us\n", what, who,
              wall.median, wall.p99, figures(samples.cpu).median);
}

// Above 1 means the first set is slower: medians of 120 and 100 us print 1.20. The p99 values are
// taken from each set separately, not from paired samples.
void printRatio(const char* who, const Samples& store, const Samples& bare) {
  Figures storeWall = figures(store.wall), bareWall = figures(bare.wall);
  std::printf("%-34s %-22s median %.2f, p99 %.2f, cpu median %.2f\n", "", who,
              storeWall.median / bareWall.median, storeWall.p99 / bareWall.p99,
              figures(store.cpu).median / figures(bare.cpu).median);
}

void printRow(const char* what, const Samples& store, const Samples& bare) {
  printSamples(what, "store:", store);
  printSamples("", "bare SQL:", bare);
  printRatio("ratio store/bare:", store, bare);
}

// A save row, with the bare SQL on SQLite's default synchronous setting (FULL) beside it.
void printSaveRow(const char* what, const Samples& store, const Samples& bare,
                  const Samples& bareDefault) {
  printRow(what, store, bare);
  printSamples("", "bare SQL, sync FULL:", bareDefault);
  // Store against default mixes the store's overhead with the gain from its setting. Bare against
  // default, the last ratio, runs the same SQL on both sides and so shows the setting alone.
  printRatio("ratio store/that:", store, bareDefault);
  printRatio("ratio bare/that:", bare, bareDefault);
}

void benchNewDrafts(const fs::path& root, int saves) {
  Setup setup(root, "new-drafts");
  printSynchronous(setup);
  DocumentRecord draft = bench::sampleDocument("草稿", 1);
  auto bareSave = [&](sqlite3* db) {
    DocumentRecord r = draft;
    r.id = tb::newUuid();
    r.version = 1;
    r.createdAt = r.updatedAt = tb::formatRfc3339Nano(tb::nowUtc());
    bareLatest(db, r.id);
    bareWrite(db, tb::document_sql::kInsertFirst, r, nullptr);
  };
  // Interleaved so all see the same file growth and disk state.
  Samples store, bare, bareDefault;
  for (int i = 0; i < saves; ++i) {
    store.measure([&] { must(setup.store->save(draft, tb::nowUtc()).ok(), "save draft"); });
    bare.measure([&] { bareSave(setup.bare); });
    bareDefault.measure([&] { bareSave(setup.bareDefault); });
  }
  printSaveRow("SaveDocument, new draft", store, bare, bareDefault);
}

void benchFinalisedResaves(const fs::path& root, int saves) {
  Setup setup(root, "finalised-resaves");
  auto first = setup.store->save(bench::sampleDocument("已定稿", 2), tb::nowUtc());
  must(first.ok(), "first finalised save");
  DocumentRecord current = *first;
  auto bareResave = [&](sqlite3* db) {
    DocumentRecord r = current;
    r.updatedAt = tb::formatRfc3339Nano(tb::nowUtc());
    bareLatest(db, r.id);
    bareWrite(db, tb::document_sql::kOverwrite, r, &current);
    current = r;
  };
  Samples store, bare, bareDefault;
  for (int i = 0; i < saves; ++i) {
    store.measure([&] {
      auto saved = setup.store->save(current, tb::nowUtc());
      must(saved.ok() && saved->version == 1, "finalised re-save");
      current = std::move(saved).value();
    });
    bare.measure([&] { bareResave(setup.bare); });
    bareDefault.measure([&] { bareResave(setup.bareDefault); });
  }
  printSaveRow("SaveDocument, finalised re-save", store, bare, bareDefault);
}

// A second bare connection with the memory-mapping size the store's connection uses.
sqlite3* openMappedLikeStore(const fs::path& file, tb::SqliteDocumentStore& store) {
  std::int64_t mapped = pragmaValue(store.database().handle(), "mmap_size");
  sqlite3* db = nullptr;
  must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open mapped");
  setPragma(db, "mmap_size", mapped);
  std::printf("store connection: PRAGMA mmap_size=%lld\n", static_cast<long long>(mapped));
  return db;
}

// The whole of List's result, order included, left to SQLite.
constexpr std::string_view kListOrdered =
    "SELECT " TB_DOCUMENT_COLUMNS_OF("d")
    " FROM (SELECT id, MAX(version) AS version FROM document_versions GROUP BY id) AS latest "
    "JOIN document_versions AS d ON d.id = latest.id AND d.version = latest.version "
    "ORDER BY d.updated_at DESC, d.id ASC";

void bareList(sqlite3* db, std::string_view sql = tb::document_sql::kListLatest) {
  sqlite3_stmt* stmt = bench::prepareBare(db, sql);
  must(stepAll(stmt) == kListDocuments, "bare list");
  sqlite3_finalize(stmt);
}

void benchList(const fs::path& root, int runs) {
  Setup setup(root, "list");
  bench::seedDocuments(setup.bare, kListDocuments, kVersionsEach);
  sqlite3* mapped = openMappedLikeStore(setup.folder / "documents.db", *setup.store);
  Samples store, bare, bareMapped, bareOrdered, json;
  for (int i = 0; i < runs; ++i) {
    store.measure([&] {
      auto listed = setup.store->list();
      must(listed.ok() && listed->size() == kListDocuments, "list");
    });
    bare.measure([&] { bareList(setup.bare); });
    bareMapped.measure([&] { bareList(mapped); });
    bareOrdered.measure([&] { bareList(setup.bare, kListOrdered); });
  }
  sqlite3_close(mapped);
  auto listed = setup.store->list();
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    json.measure([&] {
      tb::Json array = tb::Json::array();
      for (const auto& record : *listed) array.push_back(tb::toJson(record));
      bytes = tb::encodeJson(array).size();
    });
  }
  char label[80];
  std::snprintf(label, sizeof label, "ListDocuments, %d x %d versions", kListDocuments,
                kVersionsEach);
  printRow(label, store, bare);
  printSamples("", "bare SQL, store's mmap:", bareMapped);
  printRatio("ratio to that:", store, bareMapped);
  printSamples("", "bare SQL, ORDER BY:", bareOrdered);
  printRatio("ratio to that:", store, bareOrdered);
  char jsonLabel[64];
  std::snprintf(jsonLabel, sizeof jsonLabel, "JSON text (%zu bytes):", bytes);
  printSamples("", jsonLabel, json);
}

}  // namespace

int main(int argc, char** argv) {
  tb::tuneAllocator();
  // Both counts must be at least 1, as the figures need a sample; atoi gives 0 for text that is
  // not a number.
  int saves = argc > 1 ? std::atoi(argv[1]) : 500;
  int listRuns = argc > 2 ? std::atoi(argv[2]) : 30;
  std::string pattern = (fs::temp_directory_path() / "document-store-bench-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  fs::path root = pattern;
  std::printf("document store benchmark (%s, SQLite %s), database files under %s\n",
#ifdef NDEBUG
              "optimised build",
#else
              "debug build",
#endif
              sqlite3_libversion(), root.c_str());
  benchNewDrafts(root, saves);
  benchFinalisedResaves(root, saves);
  benchList(root, listRuns);
  std::error_code ec;
  // Each scenario's Setup has closed its connections by now. The error_code form keeps a failed
  // removal from throwing after the results are printed.
  fs::remove_all(root, ec);
  return 0;
}
