// Team store figures: the SQLite stores on this desk, the PostgreSQL stores on a team server
// and bare libpq running the very SQL the PostgreSQL stores run, side by side in one run.
// SaveDocument and ListDocuments over 10,000 documents of 3 versions, ListCustomers over
// 5,000 customers, ListProducts over 2,000 products with 20 assets each, and 20 seats (20
// sessions, 20 threads) saving at once: throughput and latency. Targets: each store within
// 1.3x of bare libpq; 20 seats at least 500 saves/s with p99 at most 50 ms. A missed target
// is reported, it does not fail the run.
//
// The server is a throw-away cluster (the team tests' harness) set up durable, as a
// company's server runs (fsync and synchronous commits on), reached over TLS on 127.0.0.1
// (--socket: the Unix socket, no TLS), its tables filled through bare inserts and analysed.
// pg_stat_statements checks that the store and bare libpq send the same statements and
// counts them; ListCustomers through listJson differs on purpose: the store reads only the
// book's revision while it holds the answer of that revision, and bare libpq reads the book.
// The SQLite files are in a fresh folder under $TMPDIR.
//
//   team_store_bench [--socket] [--explain] [--saves=300] [--list-runs=15] [--seat-seconds=5]
// --explain prints the server's plan and timing of each list statement (EXPLAIN ANALYZE).
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "customers/sqlite_customer_store.h"
#include "documents/sqlite_document_store.h"
#include "products/sqlite_product_store.h"
#include "support/allocator.h"
#include "support/crypto.h"
#include "support/timestamps.h"
#include "support/uuid.h"
#include "team/pg_document_rows.h"
#include "team/pg_document_sql.h"
#include "team/pg_document_store.h"
#include "team/team_session.h"

#if __has_include("team/pg_customer_store.h")
#include "team/pg_customer_store.h"
#define TB_BENCH_PG_CUSTOMERS 1
#endif
#if __has_include("team/pg_product_store.h")
#include "team/pg_product_store.h"
#define TB_BENCH_PG_PRODUCTS 1
#endif

#include "pg_bare.h"
#include "sample_records.h"
#include "samples.h"
#include "sqlite_seeds.h"
#include "team_bench_server.h"
#include "team_bench_table.h"

namespace tb::testing {

void reportClusterFailure(const std::string& message) {
  std::fprintf(stderr, "benchmark step failed: %s\n", message.c_str());
  std::exit(1);
}

}  // namespace tb::testing

namespace {

namespace fs = std::filesystem;
using bench::BarePg;
using bench::must;
using bench::mustOk;
using bench::PgAddress;
using bench::Samples;
using bench::TeamRow;
using tb::DocumentRecord;
using tb::PgParameter;
using tb::testing::PgTestCluster;

constexpr int kDocuments = 10000;
constexpr int kVersionsEach = 3;
constexpr int kCustomers = 5000;
constexpr int kProducts = 2000;
constexpr int kAssetsEach = 20;
constexpr int kSeats = 20;
constexpr double kSeatThroughputTarget = 500;
constexpr double kSeatP99TargetMs = 50;
constexpr int kStatementCheckCalls = 5;
constexpr const char* kBenchSeat = "王丽";

struct Options {
  bool socket = false;
  bool explain = false;  // the server's plans of the list statements
  int saves = 300;
  int listRuns = 15;
  double seatSeconds = 5;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      std::size_t length = std::strlen(name);
      return arg.compare(0, length, name) == 0 ? arg.c_str() + length : nullptr;
    };
    if (arg == "--socket") {
      options.socket = true;
    } else if (arg == "--explain") {
      options.explain = true;
    } else if (const char* saves = value("--saves=")) {
      options.saves = std::max(10, std::atoi(saves));
    } else if (const char* runs = value("--list-runs=")) {
      options.listRuns = std::max(3, std::atoi(runs));
    } else if (const char* seconds = value("--seat-seconds=")) {
      options.seatSeconds = std::max(1.0, std::atof(seconds));
    } else {
      std::fprintf(stderr, "usage: team_store_bench [--socket] [--explain] [--saves=N] [--list-runs=N] [--seat-seconds=S]\n");
      std::exit(2);
    }
  }
  return options;
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
}

double medianMs(const std::vector<double>& micros) { return quantile(micros, 0.5) / 1e3; }

void printSamples(const char* who, const Samples& samples) {
  std::printf("  %-34s median %9.3f ms, p99 %9.3f ms; client cpu median %9.3f ms\n", who,
              medianMs(samples.wall), quantile(samples.wall, 0.99) / 1e3, medianMs(samples.cpu));
}

// ---- The PostgreSQL stores ----------------------------------------------------------------

std::unique_ptr<tb::DocumentStore> openPgDocuments(const std::shared_ptr<tb::TeamSession>& session) {
  auto opened = tb::PgDocumentStore::open(session);
  mustOk(opened, "open PgDocumentStore");
  return std::move(opened).value();
}

std::unique_ptr<tb::CustomerStore> openPgCustomers(const std::shared_ptr<tb::TeamSession>& session) {
#ifdef TB_BENCH_PG_CUSTOMERS
  auto opened = tb::PgCustomerStore::open(session);
  mustOk(opened, "open PgCustomerStore");
  return std::move(opened).value();
#else
  (void)session;
  return nullptr;
#endif
}

std::unique_ptr<tb::ProductStore> openPgProducts(const std::shared_ptr<tb::TeamSession>& session,
                                                 const fs::path& deskFolder) {
#ifdef TB_BENCH_PG_PRODUCTS
  auto opened = tb::PgProductStore::open(session, deskFolder);
  mustOk(opened, "open PgProductStore");
  return std::move(opened).value();
#else
  (void)session;
  (void)deskFolder;
  return nullptr;
#endif
}

// ---- What the PostgreSQL stores send, through bare libpq ------------------------------------

// TeamSession::write as the server sees it: the transaction, the server's clock, the save
// receipt, the store's own statements, the commit.
constexpr const char* kServerNow =
    "SELECT (extract(epoch FROM date_trunc('second', now()))::bigint * 1000000 + "
    "extract(microseconds FROM now())::bigint % 1000000)::text";

template <class Work>
void bareWrite(BarePg& pg, Work work) {
  pg.run("BEGIN");
  auto now = pg.query(kServerNow);
  tb::SystemTime serverNow(std::chrono::microseconds(std::stoll(PQgetvalue(now.get(), 0, 0))));
  pg.query("INSERT INTO save_receipts (id) VALUES ($1)", {tb::newUuid()});
  work(serverNow);
  pg.query("COMMIT");
}

// The statements of the stores whose SQL is not in a header of its own (the document
// store's is: pg_document_sql.h), as they send them.
namespace pg_sql {

// The read-only snapshot of PgTransaction::beginSnapshot.
constexpr const char* kSnapshot = "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";

// PgCustomerStore::list.
constexpr const char* kCustomerList = "SELECT payload FROM customers ORDER BY created_at, id";
// PgCustomerStore::listJson: the book's revision, and the rows when the answer it kept is
// not of that revision.
constexpr const char* kCustomerRevision = "SELECT revision FROM customers_revision";
constexpr const char* kCustomerRows = "SELECT id, payload FROM customers ORDER BY created_at, id";

// PgProductStore::list and queryTeamAssets.
constexpr const char* kProductList = "SELECT payload, updated_by FROM products ORDER BY updated_at DESC, id ASC";
constexpr const char* kAssetList =
    "SELECT id, product_id, kind, name, mime_type, size, created_at, sha256 FROM product_assets "
    "ORDER BY product_id ASC, created_at ASC, id ASC";

}  // namespace pg_sql

// The columns in table order, updated_by last: $1 to $15 of the document store's inserts and
// overwrites.
std::vector<PgParameter> documentParameters(const DocumentRecord& r, const std::string& seat) {
  return {r.id,         std::to_string(r.version), r.toolId,   r.documentNumber,
          r.customerId, r.customerName,            r.currency, tb::pgRealText(r.amount),
          r.status,     r.sourceDocumentId,        r.relationType, r.payload,
          r.createdAt,  r.updatedAt,               seat};
}

// The latest version of a document, read as the store reads it before writing.
void bareLatest(BarePg& pg, const std::string& id) {
  bench::readAll(pg.query(tb::pg_document_sql::kLatest, {id}));
}

// A write of the document store, which answers the version it wrote.
void bareWroteOne(BarePg& pg, std::string_view sql, const std::vector<PgParameter>& parameters) {
  must(PQntuples(pg.query(sql, parameters).get()) == 1, "bare document write");
}

// SaveDocument of a new draft; `draft` becomes the version stored.
void bareSaveNewDraft(BarePg& pg, DocumentRecord& draft, const std::string& seat) {
  bareWrite(pg, [&](tb::SystemTime now) {
    draft.id = tb::newUuid();
    bareLatest(pg, draft.id);
    draft.version = 1;
    draft.createdAt = draft.updatedAt = tb::formatRfc3339Nano(now);
    bareWroteOne(pg, tb::pg_document_sql::kInsert, documentParameters(draft, seat));
  });
}

// SaveDocument of a draft over the version `current` (updated to the new one).
void bareResaveDraft(BarePg& pg, DocumentRecord& current, const std::string& seat) {
  bareWrite(pg, [&](tb::SystemTime now) {
    bareLatest(pg, current.id);
    DocumentRecord next = current;
    next.updatedAt = tb::formatRfc3339Nano(now);
    std::vector<PgParameter> parameters = documentParameters(next, seat);
    parameters.push_back(current.updatedAt);
    bareWroteOne(pg, tb::pg_document_sql::kOverwrite, parameters);
    current = std::move(next);
  });
}

void bareListDocuments(BarePg& pg) {
  must(bench::readAll(pg.query(tb::pg_document_sql::kList)) == kDocuments, "bare list documents");
}

void bareListCustomers(BarePg& pg) {
  must(bench::readAll(pg.query(pg_sql::kCustomerList)) == kCustomers, "bare list customers");
}

// listJson of a book changed since the answer was kept.
void bareRebuildCustomerAnswer(BarePg& pg) {
  must(bench::readAll(pg.query(pg_sql::kCustomerRevision)) == 1, "bare customer revision");
  pg.run(pg_sql::kSnapshot);
  must(bench::readAll(pg.query(pg_sql::kCustomerRevision)) == 1, "bare customer revision");
  must(bench::readAll(pg.query(pg_sql::kCustomerRows)) == kCustomers, "bare customer rows");
  pg.query("COMMIT");
}

void bareListProducts(BarePg& pg) {
  pg.run(pg_sql::kSnapshot);
  must(bench::readAll(pg.query(pg_sql::kProductList)) == kProducts, "bare list products");
  must(bench::readAll(pg.query(pg_sql::kAssetList)) == kProducts * kAssetsEach, "bare list assets");
  pg.query("COMMIT");
}

// ---- Filling the team server --------------------------------------------------------------

// `fill` in one transaction, then the statistics, as autovacuum gathers them on a server
// soon after a bulk load.
template <class Fill>
void bulkLoad(BarePg& pg, Fill fill) {
  pg.run("BEGIN");
  fill();
  pg.run("COMMIT");
  pg.run("ANALYZE");
}

// Only the last version of each document is its latest.
void seedPgDocuments(BarePg& pg) {
  bulkLoad(pg, [&] {
    bench::forEachArchivedVersion(kDocuments, kVersionsEach, tb::nowUtc(), [&](const DocumentRecord& r) {
      std::vector<PgParameter> parameters = documentParameters(r, kBenchSeat);
      parameters.push_back(r.version == kVersionsEach ? "true" : "false");
      pg.query("INSERT INTO document_versions (" TB_PG_DOCUMENT_COLUMNS
               ", latest) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16)",
               parameters);
    });
  });
}

// A customer of the book as stored.
tb::CustomerRecord storedCustomer(BarePg& pg, int offset) {
  auto row = pg.query("SELECT payload FROM customers ORDER BY created_at, id OFFSET $1 LIMIT 1",
                      {std::to_string(offset)});
  must(PQntuples(row.get()) == 1, "a stored customer");
  auto customer = tb::decodeCustomer(PQgetvalue(row.get(), 0, 0));
  mustOk(customer, "decode a stored customer");
  return std::move(customer).value();
}

// `customer` saved again by another seat, with `company`.
void storeCustomerAs(BarePg& pg, tb::CustomerRecord customer, const std::string& company) {
  customer.company = company;
  customer.updatedBy = "李雷";
  pg.query("UPDATE customers SET payload = $2, updated_by = $3 WHERE id = $1",
           {customer.id, tb::encodeCustomer(customer), customer.updatedBy});
}

void seedPgCustomers(BarePg& pg) {
  bulkLoad(pg, [&] {
    for (int i = 0; i < kCustomers; ++i) {
      tb::CustomerRecord c = bench::sampleCustomer(i);
      pg.query("INSERT INTO customers (id, payload, created_at, updated_at, updated_by) VALUES ($1, $2, $3, $4, $5)",
               {c.id, tb::encodeCustomer(c), c.createdAt, c.updatedAt, kBenchSeat});
    }
  });
}

// Each asset's bytes are its own small content, so that nothing is shared by accident.
void seedPgProducts(BarePg& pg) {
  bulkLoad(pg, [&] {
    for (int p = 0; p < kProducts; ++p) {
      tb::ProductRecord record = bench::sampleProduct(p);
      pg.query("INSERT INTO products (id, payload, created_at, updated_at, updated_by) VALUES ($1, $2, $3, $4, $5)",
               {record.id, tb::encodeProduct(record), record.createdAt, record.updatedAt, kBenchSeat});
      for (int a = 0; a < kAssetsEach; ++a) {
        tb::ProductAsset asset = bench::sampleAsset(record, a);
        std::string bytes = "photo of " + asset.id + std::string(1000, 'x');
        std::string sha = tb::sha256Hex(bytes);
        pg.query("INSERT INTO asset_contents (sha256, bytes, size, updated_at, updated_by) "
                 "VALUES ($1, convert_to($2, 'UTF8'), $3, $4, $5)",
                 {sha, bytes, std::to_string(bytes.size()), asset.createdAt, kBenchSeat});
        pg.query("INSERT INTO product_assets (id, product_id, kind, name, mime_type, size, sha256, created_at, "
                 "updated_at, updated_by) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                 {asset.id, asset.productId, asset.kind, asset.name, asset.mimeType,
                  std::to_string(bytes.size()), sha, asset.createdAt, asset.createdAt, kBenchSeat});
      }
    }
  });
}

// ---- The scenarios -------------------------------------------------------------------------

struct Bench {
  Options options;
  PgTestCluster& cluster;
  std::string database;
  PgAddress address;
  fs::path folder;  // the SQLite files and the desk folders
  std::shared_ptr<tb::TeamSession> session;
  // Bare libpq as measured, on a connection that, like the session's, does nothing else.
  std::unique_ptr<BarePg> bare;
  // Fills the tables and explains their statements. Its server process, having held the bulk
  // loads, keeps large blocks of memory the others fault in afresh on each list (a sort of
  // 2,000 products there took about half as long): measuring on it would favour bare libpq.
  std::unique_ptr<BarePg> loader;
  std::vector<TeamRow> rows;
};

// Interleaved, so that all three see the same machine and table state. A side that is not
// there yet is left out.
struct Sides {
  std::function<void()> sqlite, store, bare;
};

struct Measured {
  Samples sqlite, store, bare;
};

Measured measure(int runs, const Sides& sides) {
  Measured measured;
  for (int i = 0; i < runs; ++i) {
    if (sides.sqlite) measured.sqlite.measure(sides.sqlite);
    if (sides.store) measured.store.measure(sides.store);
    if (sides.bare) measured.bare.measure(sides.bare);
  }
  return measured;
}

std::optional<double> medianOf(const Samples& samples) {
  if (samples.wall.empty()) return std::nullopt;
  return medianMs(samples.wall);
}

void report(Bench& setup, const char* key, const char* label, const Measured& measured) {
  std::printf("%s\n", label);
  if (!measured.sqlite.wall.empty()) printSamples("SQLite store:", measured.sqlite);
  if (!measured.store.wall.empty()) {
    printSamples("PostgreSQL store:", measured.store);
  } else {
    std::printf("  PostgreSQL store: not built yet\n");
  }
  if (!measured.bare.wall.empty()) printSamples("bare libpq, the store's SQL:", measured.bare);
  TeamRow row;
  row.key = key;
  row.label = std::string(label) + " (median)";
  row.unit = "ms";
  row.sqlite = medianOf(measured.sqlite);
  row.store = medianOf(measured.store);
  row.bare = medianOf(measured.bare);
  setup.rows.push_back(row);
}

// One operation on the three sides: once each to warm the caches, the statement check, then
// the timed runs.
void runScenario(Bench& setup, const char* key, const char* label, int runs, const Sides& sides) {
  measure(1, sides);
  if (sides.store) {
    bench::compareStatements(setup.cluster, setup.database, label, kStatementCheckCalls, sides.store,
                             sides.bare);
  }
  report(setup, key, label, measure(runs, sides));
}

// A list call of `store`, which must hold `count` records when given; none without a store.
template <class Store>
std::function<void()> listing(Store* store, std::optional<std::size_t> count = std::nullopt) {
  if (store == nullptr) return nullptr;
  return [store, count] {
    auto listed = store->list();
    must(listed.ok() && (!count || listed->size() == *count), "list through a store");
  };
}

// Saves a new draft into `store` and answers the save that re-saves it over its latest version,
// as the editor saves while one types.
std::function<bool()> draftResaver(tb::DocumentStore& store, int seed) {
  auto first = store.save(bench::sampleDocument(std::string(tb::kDraftStatus), seed), tb::nowUtc());
  mustOk(first, "first save of a draft");
  auto draft = std::make_shared<DocumentRecord>(std::move(first).value());
  return [&store, draft] {
    auto saved = store.save(*draft, tb::nowUtc());
    if (!saved.ok()) return false;
    *draft = std::move(saved).value();
    return true;
  };
}

// The same through bare libpq.
std::function<bool()> bareDraftResaver(BarePg& pg, int seed, const std::string& seat) {
  auto draft = std::make_shared<DocumentRecord>(bench::sampleDocument(std::string(tb::kDraftStatus), seed));
  bareSaveNewDraft(pg, *draft, seat);
  return [&pg, draft, seat] {
    bareResaveDraft(pg, *draft, seat);
    return true;
  };
}

std::function<void()> checked(std::function<bool()> save, const char* what) {
  return [save = std::move(save), what] { must(save(), what); };
}

// The server's plan of `sql` with its timing and buffers, when asked for.
void explain(Bench& setup, const char* sql) {
  if (!setup.options.explain) return;
  auto plan = setup.loader->query(std::string("EXPLAIN (ANALYZE, BUFFERS) ") + sql);
  std::printf("  plan of %s\n", sql);
  for (int row = 0; row < PQntuples(plan.get()); ++row) std::printf("    %s\n", PQgetvalue(plan.get(), row, 0));
}

// The client's own work on a list's rows, beside reading them: decoding every payload of
// `sql`'s first column with `decode`, timed alone, when asked for.
template <class Decode>
void explainDecoding(Bench& setup, const char* what, const char* sql, Decode decode) {
  if (!setup.options.explain) return;
  auto rows = setup.loader->query(sql);
  Samples decoding;
  int decoded = 0;
  for (int run = 0; run < 5; ++run) {
    decoding.measure([&] {
      decoded = 0;
      for (int row = 0; row < PQntuples(rows.get()); ++row) {
        decoded += decode(std::string_view(PQgetvalue(rows.get(), row, 0), PQgetlength(rows.get(), row, 0)));
      }
    });
  }
  std::printf("  %s: %d of %d rows, median %.3f ms\n", what, decoded, PQntuples(rows.get()), medianMs(decoding.wall));
}

void benchDocuments(Bench& setup) {
  auto sqlite = tb::SqliteDocumentStore::open(setup.folder / "documents" / "documents.db");
  mustOk(sqlite, "open SQLite document store");
  bench::seedDocuments((*sqlite)->database().handle(), kDocuments, kVersionsEach);
  seedPgDocuments(*setup.loader);
  auto store = openPgDocuments(setup.session);
  BarePg& bare = *setup.bare;
  explain(setup, tb::pg_document_sql::kList.data());

  runScenario(setup, "team.documents.list", "ListDocuments, 10,000 x 3", setup.options.listRuns,
              {listing(sqlite->get()), listing(store.get(), std::size_t(kDocuments)),
               [&] { bareListDocuments(bare); }});

  const DocumentRecord draft = bench::sampleDocument(std::string(tb::kDraftStatus), 1);
  Sides saveNew{[&] { mustOk((*sqlite)->save(draft, tb::nowUtc()), "SQLite save"); }, nullptr,
                [&] {
                  DocumentRecord fresh = draft;
                  bareSaveNewDraft(bare, fresh, kBenchSeat);
                }};
  if (store) saveNew.store = [&] { mustOk(store->save(draft, tb::nowUtc()), "store save"); };
  runScenario(setup, "team.documents.save_new", "SaveDocument, new draft", setup.options.saves, saveNew);

  Sides resave{checked(draftResaver(**sqlite, 1), "SQLite re-save"), nullptr,
               checked(bareDraftResaver(bare, 1, kBenchSeat), "bare re-save")};
  if (store) resave.store = checked(draftResaver(*store, 1), "store re-save");
  runScenario(setup, "team.documents.resave", "SaveDocument, re-save of a draft", setup.options.saves, resave);
}

void benchCustomers(Bench& setup) {
  const fs::path file = setup.folder / "customers" / "customers.db";
  mustOk(tb::SqliteCustomerStore::open(file), "create SQLite customer store");
  bench::seedCustomers(file, kCustomers);
  auto sqlite = tb::SqliteCustomerStore::open(file);
  mustOk(sqlite, "open SQLite customer store");
  seedPgCustomers(*setup.loader);
  auto store = openPgCustomers(setup.session);
  BarePg& bare = *setup.bare;
  explain(setup, pg_sql::kCustomerList);
  explainDecoding(setup, "decodeCustomer of every payload", pg_sql::kCustomerList,
                  [](std::string_view payload) { return int(tb::decodeCustomer(payload).ok()); });
  explainDecoding(setup, "of which in the plain form (decodePlainCustomer)", pg_sql::kCustomerList,
                  [](std::string_view payload) { return int(tb::decodePlainCustomer(payload).has_value()); });
  // The bound operation answers listJson, which the desk store keeps while its file is unchanged.
  auto answering = [](tb::CustomerStore* customers) -> std::function<void()> {
    if (customers == nullptr) return nullptr;
    return [customers] { mustOk(customers->listJson(), "ListCustomers"); };
  };
  runScenario(setup, "team.customers.list_json", "ListCustomers (listJson), 5,000",
              setup.options.listRuns, {answering(sqlite->get()), answering(store.get()), [&] { bareListCustomers(bare); }});
  // Another seat changes one customer before each call: the store reads the book again and
  // decodes that one customer; the others' texts are those of its last answer.
  const tb::CustomerRecord edited = storedCustomer(*setup.loader, 17);
  int edits = 0;
  auto changed = [&](std::function<void()> list) -> std::function<void()> {
    if (!list) return nullptr;
    return [&, list] {
      storeCustomerAs(*setup.loader, edited, "Bench Trading, edit " + std::to_string(++edits));
      list();
    };
  };
  runScenario(setup, "team.customers.list_json_changed", "ListCustomers, 1 of 5,000 changed",
              setup.options.listRuns,
              {nullptr, changed(answering(store.get())), changed([&] { bareRebuildCustomerAnswer(bare); })});
  runScenario(setup, "team.customers.list", "CustomerStore::list, 5,000", setup.options.listRuns,
              {listing(sqlite->get()), listing(store.get(), std::size_t(kCustomers)),
               [&] { bareListCustomers(bare); }});
}

void benchProducts(Bench& setup) {
  auto sqlite = tb::SqliteProductStore::newProductStore(setup.folder / "products" / "products.db",
                                                        setup.folder / "products" / "产品素材库");
  mustOk(sqlite, "open SQLite product store");
  bench::seedProducts(**sqlite, kProducts, kAssetsEach);
  Sides list{listing(sqlite->get()), nullptr, nullptr};
  // The team's product tables are those of the store: without it there is nothing to fill.
  auto store = openPgProducts(setup.session, setup.folder / "team-desk");
  if (store) {
    seedPgProducts(*setup.loader);
    explain(setup, pg_sql::kProductList);
    explain(setup, pg_sql::kAssetList);
    explainDecoding(setup, "decodeProduct of every payload", pg_sql::kProductList,
                    [](std::string_view payload) { return int(tb::decodeProduct(payload).ok()); });
    list.store = listing(store.get(), std::size_t(kProducts));
    list.bare = [&] { bareListProducts(*setup.bare); };
  }
  runScenario(setup, "team.products.list", "ListProducts, 2,000 x 20 assets", setup.options.listRuns, list);
}

// ---- 20 seats --------------------------------------------------------------------------------

struct SeatRun {
  std::vector<double> latenciesMs;
  double seconds = 0;
  long failures = 0;

  double throughput() const { return seconds > 0 ? double(latenciesMs.size()) / seconds : 0; }
};

// `seats` threads, each calling its `save` until the time is up, all starting together.
SeatRun runSeats(double seconds, const std::vector<std::function<bool()>>& saves) {
  std::vector<std::vector<double>> latencies(saves.size());
  std::atomic<long> failures{0};
  std::barrier start(std::ptrdiff_t(saves.size()) + 1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (std::size_t s = 0; s < saves.size(); ++s) {
    threads.emplace_back([&, s] {
      start.arrive_and_wait();
      while (!stop.load()) {
        auto began = std::chrono::steady_clock::now();
        bool saved = saves[s]();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        if (saved) {
          latencies[s].push_back(ms);
        } else {
          ++failures;
        }
      }
    });
  }
  start.arrive_and_wait();
  auto began = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& thread : threads) thread.join();
  SeatRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  run.failures = failures;
  for (auto& one : latencies) run.latenciesMs.insert(run.latenciesMs.end(), one.begin(), one.end());
  return run;
}

std::string seatName(int seat) {
  char name[32];
  std::snprintf(name, sizeof name, "座位 %02d", seat + 1);
  return name;
}

void printSeatRun(const char* who, const SeatRun& run) {
  std::printf("  %-34s %8.0f saves/s, p50 %7.2f ms, p99 %7.2f ms, %zu saves in %.1f s, %ld failed\n", who,
              run.throughput(), quantile(run.latenciesMs, 0.5), quantile(run.latenciesMs, 0.99),
              run.latenciesMs.size(), run.seconds, run.failures);
}

// Every seat re-saves a draft of its own.
SeatRun storeSeats(Bench& setup, const std::vector<std::unique_ptr<tb::DocumentStore>>& stores) {
  std::vector<std::function<bool()>> saves;
  for (std::size_t s = 0; s < stores.size(); ++s) saves.push_back(draftResaver(*stores[s], int(s)));
  return runSeats(setup.options.seatSeconds, saves);
}

// 20 stores on one file, as 20 programs sharing it would be.
SeatRun sqliteSeats(Bench& setup) {
  std::vector<std::unique_ptr<tb::DocumentStore>> stores;
  for (int s = 0; s < kSeats; ++s) {
    auto store = tb::SqliteDocumentStore::open(setup.folder / "seats" / "documents.db");
    mustOk(store, "open SQLite document store");
    stores.push_back(std::move(store).value());
  }
  return storeSeats(setup, stores);
}

// Each seat with a session of its own, as 20 programs on 20 desks.
SeatRun pgStoreSeats(Bench& setup) {
  std::vector<std::unique_ptr<tb::DocumentStore>> stores;
  for (int s = 0; s < kSeats; ++s) {
    stores.push_back(openPgDocuments(bench::openTeamSession(setup.address, seatName(s))));
    if (!stores.back()) return {};
  }
  return storeSeats(setup, stores);
}

SeatRun bareSeats(Bench& setup) {
  std::vector<std::unique_ptr<BarePg>> connections;
  std::vector<std::function<bool()>> saves;
  for (int s = 0; s < kSeats; ++s) {
    connections.push_back(std::make_unique<BarePg>(setup.address));
    saves.push_back(bareDraftResaver(*connections.back(), s, seatName(s)));
  }
  return runSeats(setup.options.seatSeconds, saves);
}

void benchSeats(Bench& setup) {
  std::printf("20 seats saving at once for %.0f s each (SaveDocument, re-save of a draft of its own)\n",
              setup.options.seatSeconds);
  SeatRun sqlite = sqliteSeats(setup);
  printSeatRun("SQLite, 20 stores on one file:", sqlite);
  SeatRun store = pgStoreSeats(setup);
  if (store.latenciesMs.empty()) {
    std::printf("  PostgreSQL store: not built yet\n");
  } else {
    printSeatRun("PostgreSQL store, 20 sessions:", store);
  }
  SeatRun bare = bareSeats(setup);
  printSeatRun("bare libpq, 20 connections:", bare);

  auto figure = [](const SeatRun& run, const std::function<double(const SeatRun&)>& of) -> std::optional<double> {
    if (run.latenciesMs.empty()) return std::nullopt;
    return of(run);
  };
  auto seatRow = [&](const char* key, const char* label, const char* unit, bool higher,
                     const std::function<double(const SeatRun&)>& of, std::optional<double> bound) {
    TeamRow row;
    row.key = key;
    row.label = label;
    row.unit = unit;
    row.higherIsBetter = higher;
    row.sqlite = figure(sqlite, of);
    row.store = figure(store, of);
    row.bare = figure(bare, of);
    row.bound = bound;
    setup.rows.push_back(row);
  };
  seatRow("team.seats.throughput", "20 seats: throughput", "saves/s", true,
          [](const SeatRun& run) { return run.throughput(); }, kSeatThroughputTarget);
  seatRow("team.seats.p50", "20 seats: save latency p50", "ms", false,
          [](const SeatRun& run) { return quantile(run.latenciesMs, 0.5); }, std::nullopt);
  seatRow("team.seats.p99", "20 seats: save latency p99", "ms", false,
          [](const SeatRun& run) { return quantile(run.latenciesMs, 0.99); }, kSeatP99TargetMs);
}

std::string loadAverage() {
  char text[64] = "?";
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fgets(text, sizeof text, file) == nullptr) std::snprintf(text, sizeof text, "?");
    std::fclose(file);
  }
  std::string load(text);
  std::size_t third = 0;
  for (int spaces = 0; third < load.size() && spaces < 3; ++third) spaces += load[third] == ' ';
  return load.substr(0, third > 0 ? third - 1 : 0);
}

void printHeader(Bench& setup) {
  auto version = setup.cluster.admin("postgres", "SHOW server_version");
  std::printf("team store benchmark (%s), PostgreSQL %s over %s, SQLite %s files under %s\n",
#ifdef NDEBUG
              "optimised build",
#else
              "debug build",
#endif
              version.empty() ? "?" : version[0][0].c_str(),
              setup.options.socket ? "the Unix socket" : "TLS on 127.0.0.1", sqlite3_libversion(),
              setup.folder.c_str());
  std::printf("server: fsync %s, synchronous_commit %s, shared_buffers %s, max_connections %s; "
              "%u cores, load average %s\n",
              bench::serverSetting(setup.cluster, "fsync").c_str(),
              bench::serverSetting(setup.cluster, "synchronous_commit").c_str(),
              bench::serverSetting(setup.cluster, "shared_buffers").c_str(),
              bench::serverSetting(setup.cluster, "max_connections").c_str(), std::thread::hardware_concurrency(),
              loadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  tb::tuneAllocator();
  Options options = parseOptions(argc, argv);
  PgTestCluster& cluster = PgTestCluster::shared();
  bench::tuneServer(cluster);
  std::string pattern = (fs::temp_directory_path() / "team-store-bench-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  std::string database = cluster.createDatabase();
  Bench setup{options, cluster, database, bench::clusterAddress(cluster, database, options.socket), pattern,
              nullptr, nullptr, nullptr, {}};
  printHeader(setup);
  setup.session = bench::openTeamSession(setup.address, kBenchSeat);
  setup.bare = std::make_unique<BarePg>(setup.address);
  setup.loader = std::make_unique<BarePg>(setup.address);

  benchDocuments(setup);
  benchCustomers(setup);
  benchProducts(setup);
  benchSeats(setup);
  bench::printTeamTable(setup.rows);

  setup.bare.reset();
  setup.loader.reset();
  setup.session->close();
  std::error_code ec;
  fs::remove_all(setup.folder, ec);
  return 0;
}
