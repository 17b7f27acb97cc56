// An asset folder swapped for a link to a folder outside, and back, again and again while the
// store imports files and makes thumbnails: a step may fail, but nothing is ever written
// outside. The store checks the folder and then writes through it as opened, so a swap
// between the check and the write cannot send a file elsewhere.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "hostile_ids.h"
#include "product_store_fixture.h"
#include "test_images.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ProductStoreFixture;

class AssetFolderSwapTest : public ProductStoreFixture {
 protected:
  fs::path folder() const { return root() / "p-1" / "real-photo"; }
  fs::path aside() const { return root() / "p-1" / "aside"; }

  // The folder moved aside and a link to the outside put in its place, then undone, until
  // stopped. Every step may meet what the store made meanwhile, so none may throw.
  void swapUntil(const std::atomic<bool>& stop) {
    std::error_code ignored;
    while (!stop) {
      fs::rename(folder(), aside(), ignored);
      fs::create_symlink(outside(), folder(), ignored);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      restore();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }

  void restore() {
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(folder(), ignored))) fs::remove(folder(), ignored);
    if (fs::exists(aside(), ignored)) fs::rename(aside(), folder(), ignored);
  }
};

TEST_F(AssetFolderSwapTest, NoFileLandsOutside) {
  saveProduct("p-1");
  // Large enough that decoding leaves the swap time to strike between check and write.
  const fs::path source = sources() / "photo.jpg";
  testing::writeJpeg(source, 1600, 1200);
  auto imported = store().importFiles("p-1", "real-photo", std::vector<std::string>(8, source.string()));
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  // The outside holds the same names, so a path followed through the link finds its file.
  for (const auto& photo : imported.value()) {
    fs::copy_file(photo.managedPath, outside() / fs::path(photo.managedPath).filename());
  }
  const auto namesBefore = filesBelow(outside());
  const auto outsideBefore = testing::folderSnapshot(outside());

  int made = 0, refused = 0;
  for (int round = 0; round < 6; ++round) {
    for (const auto& photo : imported.value()) fs::remove(thumbnailPathFor(photo.managedPath));
    std::atomic<bool> stop{false};
    std::thread swapper([&] { swapUntil(stop); });
    for (const auto& photo : imported.value()) {
      store().readAssetThumbnail(photo.id).ok() ? ++made : ++refused;
    }
    (void)store().importFiles("p-1", "real-photo", {source.string()});
    stop = true;
    swapper.join();
    restore();
  }
  EXPECT_EQ(filesBelow(outside()), namesBefore);
  EXPECT_TRUE(testing::folderSnapshot(outside()) == outsideBefore) << "a file outside was changed";
  // Both sides of the race were met.
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tb
