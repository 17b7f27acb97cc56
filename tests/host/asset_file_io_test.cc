/*
 * Checks writeFileBytes on a real temporary folder: the permissions of new and replaced files, and
 * what is left on disk when writing or opening fails. Two tests change process-wide settings and
 * put them back before their first assertion on the result, because a failing ASSERT leaves the
 * test at once.
 */
#include "products/asset_file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

FolderBeneath openFolder(const TempFolder& temp) { return FolderBeneath::open(temp.path(), {}).value(); }

unsigned mode(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(WriteFileBytes, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirBits) {
  TempFolder temp;
  fs::path fresh = temp.path() / "fresh.jpg";
  fs::path existing = temp.path() / "existing.jpg";
  writeText(existing, "an older and longer thumbnail");
  // Differs from the 0644 a new file gets, so kept bits can be told from fresh ones.
  chmod(existing.c_str(), 0600);
  FolderBeneath folder = openFolder(temp);
  // With this mask a file requested as 0666 ends up as 0644.
  mode_t previous = umask(022);
  // The explicit length keeps the zero byte inside the data.
  Status freshWritten = writeFileBytes(folder, "fresh.jpg", std::string("a\0b", 3));
  Status existingWritten = writeFileBytes(folder, "existing.jpg", "new");
  umask(previous);
  ASSERT_TRUE(freshWritten.ok()) << freshWritten.error().message;
  ASSERT_TRUE(existingWritten.ok()) << existingWritten.error().message;
  EXPECT_EQ(readText(fresh), std::string("a\0b", 3));
  EXPECT_EQ(mode(fresh), 0644u);
  EXPECT_EQ(readText(existing), "new");
  EXPECT_EQ(mode(existing), 0600u);
}

TEST(WriteFileBytes, AFailedWriteLeavesNoPartialFile) {
  TempFolder temp;
  fs::path path = temp.path() / "thumb.jpg";
  // A file size limit makes the write fail after its first bytes went out.
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  struct rlimit small = previous;
  // Only the soft limit drops, so it can be raised again; 4 of the 64 bytes fit.
  small.rlim_cur = 4;
  // Unless ignored, this signal would end the process instead of letting the write fail.
  auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Status written = writeFileBytes(openFolder(temp), "thumb.jpg", std::string(64, 'x'));
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousSignal);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message, "write " + path.string() + ": file too large");
  EXPECT_FALSE(fs::exists(path));
}

TEST(WriteFileBytes, ATargetThatCannotBeOpenedIsLeftAlone) {
  TempFolder temp;
  fs::path path = temp.path() / "thumb.jpg";
  // A directory under the target's name makes the open fail, and the cleanup must not remove it.
  fs::create_directory(path);
  Status written = writeFileBytes(openFolder(temp), "thumb.jpg", "x");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message, "open " + path.string() + ": is a directory");
  EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
}  // namespace tb
