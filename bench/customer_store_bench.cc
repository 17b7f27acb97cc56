// The ListCustomers operation over a large customer book, in its steps: the rows read bare
// through the sqlite3 library, list (read and decode), the answer's JSON text, and the whole
// bound operation as the window and serve mode call it. Wall-clock and processor time, the
// latter being the work itself when other programs share the cores.
//
//   customer_store_bench [customers=5000] [runs=15]
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "customers/customer_record.h"
#include "customers/sqlite_customer_store.h"
#include "framework/operation_table.h"
#include "support/allocator.h"

#include "sqlite_seeds.h"
#include "samples.h"

namespace {

namespace fs = std::filesystem;
using bench::must;
using tb::CustomerRecord;

// Times one customer list at several depths over the same seeded database, so the cost of each
// layer can be read from the differences. The store first creates the file, seedCustomers fills
// it, and a newly opened store then serves both the direct calls and the operation table. Every
// run takes the four timings in turn, so a change in machine load touches them all, and medians
// damp the outliers. The bare read opens its own connection each time, which its figure includes.
std::size_t bareRead(const fs::path& file) {
  sqlite3* db = nullptr;
  must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open bare");
  sqlite3_stmt* query = nullptr;
  must(sqlite3_prepare_v2(db, "SELECT payload FROM customers ORDER BY created_at ASC, id ASC", -1,
                          &query, nullptr) == SQLITE_OK,
       "prepare list");
  std::size_t bytes = 0;
  while (sqlite3_step(query) == SQLITE_ROW) {
    // Asking for the text makes SQLite hand over each payload. A non-null one adds 1 to its
    // length, so ten payloads of 200 bytes give 2,010.
    bytes += std::size_t(sqlite3_column_bytes(query, 0)) + (sqlite3_column_text(query, 0) != nullptr);
  }
  // The statement goes first, since sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(query);
  sqlite3_close(db);
  return bytes;
}

using bench::Samples;

// Takes a copy because sorting reorders it, and needs at least one value. Of 15 values it returns
// the eighth; of an even count, the upper of the middle two.
double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Medians, in milliseconds.
void print(const char* label, const Samples& samples) {
  // The samples are in microseconds, hence the division.
  std::printf("  %-34s %9.1f ms wall %9.1f ms processor (medians)\n", label,
              medianOf(samples.wall) / 1e3, medianOf(samples.cpu) / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  tb::tuneAllocator();
  const int customers = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
  std::string pattern = (fs::temp_directory_path() / "customer-store-bench-XXXXXX").string();
  must(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  const fs::path root = pattern;
  const fs::path file = root / "customers.db";
  {
    // The inner block closes this store before the seeding writes to the file.
    auto created = tb::SqliteCustomerStore::open(file);
    must(created.ok(), "create store");
  }
  bench::seedCustomers(file, customers);
  auto opened = tb::SqliteCustomerStore::open(file);
  must(opened.ok(), "open store");
  // A reference into opened, which must therefore outlive the table's lambda as well.
  tb::SqliteCustomerStore& store = *opened.value();
  tb::OperationTable table;
  table.add("ListCustomers", false, tb::bindArguments<>([&] { return store.list(); }));

  Samples bare, list, encode, operation;
  std::size_t answerBytes = 0;
  for (int run = 0; run < runs; ++run) {
    bare.measure([&] { must(bareRead(file) > 0, "bare read"); });
    std::vector<CustomerRecord> listed;
    list.measure([&] {
      auto result = store.list();
      must(result.ok(), "list");
      // Moved out so that the encoding step below can use the records without another read.
      listed = std::move(result).value();
    });
    encode.measure([&] { answerBytes = tb::encodeCustomers(listed).size(); });
    // Does its own read and encoding, so compare it with the sum of those two steps.
    operation.measure([&] {
      auto answer = table.call("ListCustomers", std::string_view("[]"));
      must(answer.status == tb::CallResult::Outcome::ok, "ListCustomers");
    });
  }
  std::printf("ListCustomers over %d customers (%d in the book with the demonstration ones), "
              "answer %.2f MB, %d runs (%s)\n",
              customers, customers + 14, double(answerBytes) / 1e6, runs,
#ifdef NDEBUG
              "optimised build"
#else
              "debug build"
#endif
  );
  print("rows read bare (sqlite3)", bare);
  print("list (read and decode)", list);
  print("answer text from the records", encode);
  print("ListCustomers operation", operation);
  // These figures use processor time, unlike the table, which shows both.
  std::printf("figure customers.store.list %.3f ms\n", medianOf(list.cpu) / 1e3);
  std::printf("figure customers.store.encode %.3f ms\n", medianOf(encode.cpu) / 1e3);
  std::printf("figure customers.store.operation %.3f ms\n", medianOf(operation.cpu) / 1e3);
  // With an error code, a failed removal does not throw after the results are printed.
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
