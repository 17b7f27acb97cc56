// Backup and verified restore of a tenant with 5,000 customers, 10,000 documents and 2 GB of
// asset files, against `zip -1` and `sha256sum` over the same files. Prints a table and
// "figure <key> <value> <unit>" lines. Warm page cache: every step runs once unmeasured first.
//
//   backup_bench            the full size
//   backup_bench --small    500 customers, 1,000 documents, 100 MB (a quick run)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backup/backup_create.h"
#include "backup/backup_restore.h"
#include "backup/backup_verify.h"
#include "customers/sqlite_customer_store.h"
#include "customers/sqlite_order_store.h"
#include "documents/sqlite_document_store.h"
#include "products/sqlite_product_store.h"
#include "support/allocator.h"
#include "support/timestamps.h"

namespace fs = std::filesystem;

namespace {

// Fills a data folder through the real stores, then times backup, verify, extract and restore
// beside shell tools, each through measure(). The order in main matters: the backup step leaves
// the archive that verify, extract and restore read, and the zip step leaves the one whose size is
// printed. Since measure() calls its work twice, a step that writes files has to cope with its own
// earlier output. Any failed check ends the process through must(), so a printed table means that
// every step succeeded. In Scale, assetBytes is the total and fileBytes the size of one asset
// file.
struct Scale {
  int customers, documents;
  std::int64_t assetBytes;
  std::int64_t fileBytes;
};

void must(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// Takes any result type with ok() and error().message, so the different stores and the backup
// calls share it. error() is read only once ok() has returned false.
template <class R>
void mustOk(const R& result, const std::string& what) {
  if (!result.ok()) must(false, what + ": " + result.error().message);
}

// Incompressible bytes, like the photos and videos of a real library.
void writeNoise(const fs::path& path, std::int64_t size, std::uint64_t seed) {
  // 131,072 words of 8 bytes make a 1 MiB block, refilled for each write.
  std::vector<std::uint64_t> block(1 << 17);
  std::ofstream out(path, std::ios::binary);
  for (std::int64_t written = 0; written < size;) {
    // A xorshift generator whose state carries on from block to block, so a file does not repeat
    // one block. The seed must not be zero, because shifts and XORs of zero stay zero.
    for (auto& word : block) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      word = seed;
    }
    // Trims the last write: a size of 1.5 MiB goes out as 1 MiB and then 0.5 MiB.
    const std::int64_t chunk = std::min<std::int64_t>(size - written, std::int64_t(block.size() * 8));
    out.write(reinterpret_cast<const char*>(block.data()), chunk);
    written += chunk;
  }
  must(bool(out), "write asset " + path.string());
}

void seed(const fs::path& data, const Scale& scale) {
  auto customers = tb::SqliteCustomerStore::open(data / "customers.db");
  mustOk(customers, "open customers");
  // Without a sync at each commit the thousands of single saves go quickly. The setting belongs to
  // this connection alone, and the data only has to last for this run.
  mustOk((*customers)->database().exec("PRAGMA synchronous=OFF"), "customers pragma");
  for (int i = 0; i < scale.customers; ++i) {
    tb::CustomerRecord c;
    c.company = "Customer " + std::to_string(i) + " Trading Co., Ltd.";
    c.contactName = "Contact " + std::to_string(i);
    c.email = "buyer" + std::to_string(i) + "@example.com";
    c.notes = std::string(300, 'n');
    mustOk((*customers)->saveContact(c), "save customer");
  }
  auto documents = tb::SqliteDocumentStore::open(data / "documents.db");
  mustOk(documents, "open documents");
  mustOk((*documents)->database().exec("PRAGMA synchronous=OFF"), "documents pragma");
  for (int i = 0; i < scale.documents; ++i) {
    tb::DocumentRecord d;
    d.toolId = "quotation";
    d.documentNumber = "QT-" + std::to_string(i);
    d.status = "草稿";
    d.currency = "USD";
    // Spaces inside an empty array keep the payload valid JSON while bringing it to 1,512 bytes.
    d.payload = R"({"items":[)" + std::string(1500, ' ') + "]}";
    mustOk((*documents)->save(d, tb::nowUtc()), "save document");
  }
  // No orders or products are added, but main names both databases in its list of files to zip and
  // hash.
  mustOk(tb::SqliteOrderStore::open(data / "orders.db"), "open orders");
  mustOk(tb::SqliteProductStore::newProductStore(data / "products.db", data / "产品素材库"), "open products");
  const fs::path folder = data / "产品素材库" / "bench-product" / "real-photo";
  fs::create_directories(folder);
  int n = 0;
  // The small scale gives 100 / 5 = 20 files and the full one 2,048 / 8 = 256. The min() below
  // shortens the last file when the total is not a multiple of fileBytes.
  for (std::int64_t done = 0; done < scale.assetBytes; done += scale.fileBytes, ++n) {
    writeNoise(folder / ("photo-" + std::to_string(n) + ".jpg"), std::min(scale.fileBytes, scale.assetBytes - done),
               0x9e3779b97f4a7c15ull + n);
  }
}

struct Timing {
  double wallMs = 0, cpuMs = 0;  // cpu: this process and its children
};

// RUSAGE_CHILDREN counts only children that have ended and been waited for. std::system waits for
// its shell, so the work of zip and sha256sum is in the total by the time measure() reads it
// again.
double cpuMsNow() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

// Once to warm the cache, then measured.
Timing measure(const std::function<void()>& work) {
  work();
  const double cpu = cpuMsNow();
  const auto start = std::chrono::steady_clock::now();
  work();
  // Braced values are evaluated left to right, so the wall clock stops before the processor time
  // is read.
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          cpuMsNow() - cpu};
}

// Zero means that the shell exited with status 0; for a pipeline that is the status of its last
// command.
void shell(const std::string& command) { must(std::system(command.c_str()) == 0, command); }

void row(const char* label, const Timing& t) {
  std::printf("  %-46s %10.0f ms wall %10.0f ms processor\n", label, t.wallMs, t.cpuMs);
}

}  // namespace

int main(int argc, char** argv) {
  tb::tuneAllocator();
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  // The ll suffix matters: 2 << 30 does not fit in a 32-bit int.
  const Scale scale = small ? Scale{500, 1000, 100ll << 20, 5ll << 20} : Scale{5000, 10000, 2ll << 30, 8ll << 20};
  std::string pattern = (fs::temp_directory_path() / "backup-bench-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so root can be taken from pattern only
  // after this call.
  must(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  const fs::path root = pattern;
  const fs::path data = root / "data";
  fs::create_directories(data);
  std::printf("seeding %d customers, %d documents, %lld MB of assets in %s\n", scale.customers, scale.documents,
              static_cast<long long>(scale.assetBytes >> 20), root.c_str());
  std::fflush(stdout);
  seed(data, scale);

  const fs::path ours = root / "ours.zip";
  // Relative names, so both shell commands first change into the data folder. Sharing one list
  // keeps zip and sha256sum on the same files.
  const std::string files = "customers.db products.db documents.db orders.db 产品素材库";
  const Timing backup = measure([&] {
    fs::remove(ours);
    mustOk(tb::writeBackup({data, "tarnwick", "0.3.7", ""}, ours), "backup");
  });
  // The old archive is removed first because zip would otherwise update it instead of building a
  // new one. It lies outside the data folder, so it never becomes part of its own input.
  const Timing zip = measure([&] { shell("cd '" + data.string() + "' && rm -f ../zip1.zip && zip -1 -q -r ../zip1.zip " + files); });
  const Timing sha = measure([&] {
    shell("cd '" + data.string() + "' && find " + files + " -type f -print0 | xargs -0 sha256sum > /dev/null");
  });
  const Timing verify = measure([&] { mustOk(tb::verifyBackupInPlace(ours, "tarnwick"), "verify"); });
  const fs::path target = root / "target";
  const Timing staged = measure([&] {
    // Each run extracts into an empty folder, and the removal is part of the measured time.
    fs::remove_all(root / "staging");
    fs::create_directories(root / "staging");
    mustOk(tb::extractVerifiedBackup(ours, root / "staging", {"tarnwick", target}), "extract");
  });
  // The warm-up run has already restored into target, so the measured run restores over existing
  // data.
  const Timing restore = measure([&] { mustOk(tb::restoreBackup({ours, target, "tarnwick", "0.3.7"}), "restore"); });

  std::printf("\nbackup of %s (%lld MB archive, zip -1: %lld MB); load average: ", small ? "the small tenant" : "the full tenant",
              static_cast<long long>(fs::file_size(ours) >> 20),
              static_cast<long long>(fs::file_size(root / "zip1.zip") >> 20));
  // The shell writes straight to the same output, so the buffered text has to go out first for the
  // load figures to end this line.
  std::fflush(stdout);
  shell("cut -d' ' -f1-3 /proc/loadavg");
  row("backup (databases copied, ZIP, SHA-256)", backup);
  row("zip -1 over the same files", zip);
  row("verify in place (read, inflate, SHA-256)", verify);
  row("verify and extract into staging", staged);
  row("sha256sum over the same files", sha);
  row("whole restore (verify, snapshot, move in)", restore);
  // A ratio above 1 means slower than the tool: 1,300 ms against 1,000 ms prints 1.30.
  std::printf("  backup / zip -1: %.2f wall, %.2f processor (target 1.3)\n", backup.wallMs / zip.wallMs,
              backup.cpuMs / zip.cpuMs);
  std::printf("  verify / sha256sum: %.2f wall, %.2f processor (target 1.3)\n", verify.wallMs / sha.wallMs,
              verify.cpuMs / sha.cpuMs);
  std::printf("  verify+extract / sha256sum: %.2f wall, %.2f processor\n", staged.wallMs / sha.wallMs,
              staged.cpuMs / sha.cpuMs);
  std::printf("figure backup.ratio_zip %.2f x\n", backup.wallMs / zip.wallMs);
  std::printf("figure backup.verify_ratio_sha256sum %.2f x\n", verify.wallMs / sha.wallMs);
  fs::remove_all(root);
  return 0;
}
