// Product store figures: the thumbnail and the import of a 6000 × 6000 JPEG (36 megapixels,
// the largest image that still gets a thumbnail), listing 2,000 products with 20 assets
// each, and opening a library of 2,000 photos whose thumbnails an earlier version wrote (the
// once-per-database check of their EXIF orientation), from a warm and an evicted page cache.
// Prints milliseconds; targets: thumbnail under 1,500 ms, list under 150 ms, opening with
// the check under 1,000 ms.
//
//   cmake --build build-release --target product_store_bench &&
//   build-release/bench/product_store_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "products/image_thumbnail.h"
#include "products/jpeg_encode.h"
#include "products/sqlite_product_store.h"
#include "storage/sqlite_statement.h"
#include "support/files.h"

#include "sqlite_seeds.h"

namespace fs = std::filesystem;

namespace {

// Counts only the calling thread, so work handed to other threads would not show here. A reading
// means something only as a difference between two: 2 s and 500,000,000 ns give 2500.0.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Median and minimum of `runs` timings of `work`, in milliseconds of wall-clock time, and the
// median of this thread's CPU time (which a busy machine does not inflate).
// `prepare` runs before each timing, untimed.
void report(const char* label, int runs, const std::function<void()>& work,
            const std::function<void()>& prepare = {}) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMs();
    work();
    cpu.push_back(threadCpuMs() - cpuStart);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-52s wall median %7.1f ms, min %7.1f ms; cpu median %7.1f ms (%d runs)\n", label,
              wall[wall.size() / 2], wall.front(), cpu[cpu.size() / 2], runs);
}

// A photo-like picture: smooth gradients with sensor-like noise, so the JPEG is not trivial.
void writePhoto(const fs::path& path, int width, int height) {
  std::string pixels(std::size_t(width) * height * 3, '\0');
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      char* p = &pixels[(std::size_t(y) * width + x) * 3];
      p[0] = static_cast<char>(std::clamp(x * 200 / width + 30 + noise(random), 0, 255));
      p[1] = static_cast<char>(std::clamp(y * 200 / height + 30 + noise(random), 0, 255));
      p[2] = static_cast<char>(
          std::clamp((x + y) * 100 / (width + height) + 80 + noise(random), 0, 255));
    }
  }
  auto jpeg = tb::encodeJpeg({{width, height}, std::move(pixels)}, 90);
  if (!jpeg.ok() || !tb::writeFile(path, jpeg.value(), fs::perms(0644)).ok()) std::exit(1);
}

// Does not return, so callers may use the result's value right after their check.
void fail(const char* what, const tb::Error& error) {
  std::fprintf(stderr, "%s: %s\n", what, error.message.c_str());
  std::exit(1);
}

// A JPEG with an APP1 EXIF block as a phone writes it: the orientation, then about 24 KB
// more (maker notes, the embedded preview) that a reader of the header reads past.
std::string phoneJpeg(const std::string& jpeg, int orientation) {
  std::string tiff("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
  tiff[19] = static_cast<char>(orientation);
  std::string payload = std::string("Exif\0\0", 6) + tiff + std::string(24 * 1024, '\x5A');
  const std::size_t length = payload.size() + 2;
  std::string segment = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF);
  return std::string(jpeg).insert(2, segment + payload);
}

// Drops `path` from the page cache, as after a restart.
void evict(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// 2,000 photo assets in 100 products, every other one taken with the phone turned (EXIF
// orientation 6), each with the thumbnail an earlier version wrote. Reports opening the store
// with the check still to run, warm and evicted, and once it is marked done.
void benchOldThumbnails(const fs::path& folder) {
  const fs::path data = folder / "old-thumbnails", root = data / "产品素材库", photo = folder / "small.jpg";
  writePhoto(photo, 320, 240);
  auto opened = tb::SqliteProductStore::newProductStore(data / "products.db", root);
  if (!opened.ok()) fail("open store", opened.error());
  sqlite3* db = opened.value()->database().handle();
  const std::string jpeg = tb::readFile(photo).value();
  const std::string upright = phoneJpeg(jpeg, 1), turned = phoneJpeg(jpeg, 6);
  const std::string thumbnail(12 * 1024, '\x11');  // only its presence counts
  std::vector<fs::path> photos, turnedThumbnails;
  if (auto begun = opened.value()->database().exec("BEGIN"); !begun.ok()) fail("begin", begun.error());
  for (int p = 0; p < 100; ++p) {
    const std::string product = "photos-" + std::to_string(p);
    if (auto done = tb::run(tb::prepareWithTexts(
            db, "INSERT INTO products VALUES (?, '{}', '2026-07-20T08:00:00Z', '2026-07-20T08:00:00Z')",
            {product}));
        !done.ok())
      fail("insert product", done.error());
    fs::create_directories(root / product / "real-photo");
    for (int a = 0; a < 20; ++a) {
      const std::string id = product + "-" + std::to_string(a);
      const fs::path file = root / product / "real-photo" / (id + ".jpg");
      const bool isTurned = a % 2 == 1;
      if (!tb::writeFile(file, isTurned ? turned : upright, fs::perms(0644)).ok() ||
          !tb::writeFile(tb::thumbnailPathFor(file), thumbnail, fs::perms(0644)).ok())
        std::exit(1);
      photos.push_back(file);
      if (isTurned) turnedThumbnails.push_back(tb::thumbnailPathFor(file));
      if (auto done = tb::run(tb::prepareWithTexts(
              db, "INSERT INTO product_assets VALUES (?, ?, 'real-photo', 'IMG.JPG', 'image/jpeg', 1, ?, ?)",
              {id, product, file.string(), "2026-07-20T08:00:00Z"}));
          !done.ok())
        fail("insert asset", done.error());
    }
  }
  if (auto committed = opened.value()->database().exec("COMMIT"); !committed.ok())
    fail("commit", committed.error());
  opened.value().reset();
  std::printf("library: %zu JPEG assets of %.1f KB, %zu turned\n", photos.size(),
              upright.size() / 1024.0, turnedThumbnails.size());

  auto open = [&] {
    auto store = tb::SqliteProductStore::newProductStore(data / "products.db", root);
    if (!store.ok()) fail("open store", store.error());
  };
  auto pending = [&] {
    auto store = tb::SqliteProductStore::newProductStore(data / "products.db", root);
    if (!store.ok()) fail("open store", store.error());
    (void)store.value()->database().exec(
        "DELETE FROM product_metadata WHERE key = 'thumbnail_orientation_version'");
    store.value().reset();
    for (const auto& file : turnedThumbnails) (void)tb::writeFile(file, thumbnail, fs::perms(0644));
  };
  std::size_t removed = 0;
  auto countRemoved = [&] {
    removed = 0;
    for (const auto& file : turnedThumbnails) removed += fs::exists(file) ? 0 : 1;
  };
  report("open, thumbnail check of 2,000 JPEGs, warm cache", 5, [&] { open(); }, pending);
  countRemoved();
  std::printf("turned thumbnails removed by the check: %zu\n", removed);
  report("open, thumbnail check of 2,000 JPEGs, evicted cache", 5, [&] { open(); }, [&] {
    pending();
    for (const auto& file : photos) evict(file);
  });
  report("open, thumbnail check marked done", 10, [&] { open(); });
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "product-store-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  fs::path folder = pattern;

  fs::path photo = folder / "photo-6000x6000.jpg";
  writePhoto(photo, 6000, 6000);
  std::printf("source JPEG: 6000 x 6000, %.1f MB\n", fs::file_size(photo) / 1e6);
  auto photoFolder = tb::FolderBeneath::open(folder, {});
  if (!photoFolder.ok()) fail("open folder", photoFolder.error());
  report("thumbnail of a 36-megapixel JPEG", 5, [&] {
    if (auto done = tb::writeThumbnail(*photoFolder, photo.filename().string(), "thumbnail.jpg");
        !done.ok())
      fail("thumbnail", done.error());
  });

  auto opened = tb::SqliteProductStore::newProductStore(folder / "data" / "products.db",
                                                  folder / "data" / "产品素材库");
  if (!opened.ok()) fail("open store", opened.error());
  tb::SqliteProductStore& store = *opened.value();
  report("import of the 36-megapixel JPEG (copy + thumbnail)", 5, [&] {
    auto imported = store.importFiles("demo-storage-box", "real-photo", {photo.string()});
    if (!imported.ok()) fail("import", imported.error());
  });

  bench::seedProducts(store, 2000, 20);
  std::size_t listed = 0;
  report("ListProducts, 2,000 products x 20 assets", 10, [&] {
    auto products = store.list();
    if (!products.ok()) fail("list", products.error());
    listed = products->size();
  });
  std::printf("listed %zu products\n", listed);

  opened.value().reset();
  benchOldThumbnails(folder);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
