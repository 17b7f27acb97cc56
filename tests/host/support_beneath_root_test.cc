/*
 * Runs the same file operations under a root folder in both resolution modes and checks that they
 * do not get out through a link, a `..` or an absolute path. Each test starts from a fresh
 * temporary folder with one tree under `root` and another under `outside`, and plants links from
 * the first into the second. The tests that remove, rename or write take a snapshot of `outside`
 * once everything is in place and compare it at the end. Many failures are compared as whole
 * messages, so their wording and the path in them are part of the contract.
 */
#include "support/beneath_root.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "hostile_ids.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::folderSnapshot;
using testing::readText;
using testing::writeText;

// Both ways of resolving: the kernel's where it has openat2, and the walk older kernels get.
class BeneathRootTest : public ::testing::TestWithParam<BeneathResolution> {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may destroy this tree freely.
  // `kept.txt` lies beside `p-1`, where a removal that takes too much would show.
  BeneathRootTest() {
    fs::create_directories(root() / "p-1" / "real-photo");
    fs::create_directories(outside() / "folder");
    writeText(root() / "p-1" / "real-photo" / "a.jpg", "a");
    writeText(root() / "p-1" / "notes.txt", "notes");
    writeText(root() / "kept.txt", "kept");
    writeText(outside() / "victim.txt", "victim");
    writeText(outside() / "folder" / "inner.txt", "inner");
  }
  fs::path root() const { return temp_.path() / "root"; }
  // A sibling of root(), so `../outside` names a folder that exists and a refusal cannot be
  // mistaken for a missing target.
  fs::path outside() const { return temp_.path() / "outside"; }

 private:
  testing::TempFolder temp_;
};

TEST_P(BeneathRootTest, RemovesATreeWithoutFollowingTheLinksInside) {
  fs::create_symlink(outside(), root() / "p-1" / "link-to-folder");
  fs::create_symlink(outside() / "victim.txt", root() / "p-1" / "real-photo" / "link-to-file");
  // The links lie under the root, so this snapshot holds just what a removal that followed them
  // would damage.
  const auto outsideBefore = folderSnapshot(outside());

  ASSERT_TRUE(removeTreeBeneath(root(), "p-1", GetParam()).ok());
  // symlink_status looks at the entry itself; a plain exists() would follow a link and call a
  // dangling one gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "p-1")));
  EXPECT_EQ(readText(root() / "kept.txt"), "kept");
  EXPECT_EQ(folderSnapshot(outside()), outsideBefore);
  EXPECT_TRUE(removeTreeBeneath(root(), "p-1", GetParam()).ok()) << "missing counts as removed";
}

TEST_P(BeneathRootTest, NeverLeavesTheRoot) {
  fs::create_symlink(outside(), root() / "link-to-folder");
  fs::create_symlink(outside() / "folder", root() / "p-1" / "nested-link");
  const auto rootBefore = folderSnapshot(root());
  const auto outsideBefore = folderSnapshot(outside());
  // Among these, `.` and the empty path name the root itself, which may not be removed either.
  const fs::path refused[] = {
      "link-to-folder",          // the entry itself is a link: it stays
      "link-to-folder/folder",   // a link on the way
      "p-1/nested-link/inner.txt",
      "..",
      "../outside",
      "p-1/../../outside",
      ".",
      "",
      outside(),
  };
  for (const auto& relative : refused) {
    EXPECT_FALSE(removeTreeBeneath(root(), relative, GetParam()).ok()) << relative;
    // With the name appended, `link-to-folder`, `../outside` and the absolute path lead to a real
    // `victim.txt`, so those reads fail by refusal and not for want of a file.
    EXPECT_FALSE(readFileBeneath(root(), relative / "victim.txt", GetParam()).ok()) << relative;
  }
  EXPECT_EQ(removeTreeBeneath(root(), "link-to-folder", GetParam()).error().message,
            "remove " + (root() / "link-to-folder").string() + ": is a symbolic link");
  // The refused removals must leave the links in place as well, not just their targets.
  EXPECT_EQ(folderSnapshot(root()), rootBefore);
  EXPECT_EQ(folderSnapshot(outside()), outsideBefore);
}

TEST_P(BeneathRootTest, ReadsRegularFilesOnly) {
  fs::create_symlink(outside() / "victim.txt", root() / "p-1" / "link.txt");
  EXPECT_EQ(readFileBeneath(root(), "p-1/real-photo/a.jpg", GetParam()).value(), "a");
  EXPECT_FALSE(readFileBeneath(root(), "p-1/link.txt", GetParam()).ok());
  // A read-only open of a folder succeeds on Linux, yet the failure expected here is already
  // reported as one of opening.
  EXPECT_EQ(readFileBeneath(root(), "p-1", GetParam()).error().message,
            "open " + (root() / "p-1").string() + ": is a directory");
  EXPECT_EQ(readFileBeneath(root(), "p-1/missing.jpg", GetParam()).error().message,
            "open " + (root() / "p-1" / "missing.jpg").string() + ": no such file or directory");
}

// An open folder keeps naming the same folder: moved away and replaced by a link to the
// outside, its entries are still renamed and removed where they are.
TEST_P(BeneathRootTest, AnOpenFolderStaysTheFolderItOpened) {
  fs::create_symlink(outside(), root() / "link-to-folder");
  // Tells an absent folder from a refused one: the link's target exists, so the first open must
  // leave this false, and only the second, for a name that is not there, sets it.
  bool missing = false;
  EXPECT_FALSE(FolderBeneath::open(root(), "link-to-folder/folder", &missing, GetParam()).ok());
  EXPECT_FALSE(missing);
  EXPECT_FALSE(FolderBeneath::open(root(), "nowhere", &missing, GetParam()).ok());
  EXPECT_TRUE(missing);

  auto folder = FolderBeneath::open(root(), "p-1", nullptr, GetParam());
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_TRUE(folder->contains("notes.txt").value());
  EXPECT_FALSE(folder->contains("victim.txt").value());
  fs::rename(root() / "p-1", root() / "p-1-moved");
  fs::create_symlink(outside(), root() / "p-1");
  // Gives the decoy a `notes.txt` too: a look-up that went through the path `p-1` again would read
  // "outside notes" instead of "notes". The snapshot has to come after this write.
  writeText(outside() / "notes.txt", "outside notes");
  const auto outsideBefore = folderSnapshot(outside());

  // Reads and writes by name stay in the opened folder too.
  EXPECT_EQ(folder->readFile("notes.txt").value(), "notes");
  {
    // The text may sit in the stdio buffer until the file is closed, so the inner block ends the
    // life of `written` before the contents are read back.
    auto written = folder->openForWriting("new.jpg", fs::perms(0666));
    ASSERT_TRUE(written.ok()) << written.error().message;
    std::fputs("new", written->get());
  }
  EXPECT_EQ(readText(root() / "p-1-moved" / "new.jpg"), "new");
  auto read = folder->openForReading("new.jpg");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(std::fgetc(read->get()), 'n');
  // `read` still has the file open; POSIX lets the name be removed all the same.
  ASSERT_TRUE(folder->removeTree("new.jpg").ok());

  ASSERT_TRUE(folder->rename("notes.txt", "notes.old").ok());
  ASSERT_TRUE(folder->removeTree("notes.old").ok());
  ASSERT_TRUE(folder->removeTree("real-photo").ok());
  // From the opened folder `../kept.txt` does exist, so this fails because the name leaves the
  // folder, not because the file is missing.
  EXPECT_FALSE(folder->rename("../kept.txt", "x").ok());
  EXPECT_TRUE(fs::is_empty(root() / "p-1-moved"));
  EXPECT_EQ(folderSnapshot(outside()), outsideBefore);
}

// A link in the folder, to a file or a folder outside, is neither read nor written through;
// writing truncates a file of the folder itself in place.
TEST_P(BeneathRootTest, FilesAreOpenedByNameWithoutFollowingLinks) {
  fs::create_symlink(outside() / "victim.txt", root() / "p-1" / "link.txt");
  // The target does not exist: a write that followed this link would create `planted.txt` outside,
  // and the snapshot would differ.
  fs::create_symlink(outside() / "planted.txt", root() / "p-1" / "dangling.txt");
  auto folder = FolderBeneath::open(root(), "p-1", nullptr, GetParam());
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  const auto outsideBefore = folderSnapshot(outside());
  const std::string shown = (root() / "p-1").string();
  for (const char* name : {"link.txt", "dangling.txt"}) {
    // This is the system's text for ELOOP, which open gives when O_NOFOLLOW meets a link.
    EXPECT_EQ(folder->openForWriting(name, fs::perms(0666)).error().message,
              "open " + shown + "/" + name + ": too many levels of symbolic links");
    EXPECT_FALSE(folder->openForReading(name).ok()) << name;
    EXPECT_FALSE(folder->readFile(name).ok()) << name;
  }
  EXPECT_EQ(folder->openForReading("real-photo").error().message,
            "open " + shown + "/real-photo: is a directory");
  EXPECT_EQ(folder->openForWriting("../kept.txt", fs::perms(0666)).error().message,
            "open " + shown + "/../kept.txt: invalid argument");
  // Nothing is written, so the empty text read next comes from the truncation on opening alone.
  EXPECT_TRUE(folder->openForWriting("notes.txt", fs::perms(0666)).ok());
  EXPECT_EQ(readText(root() / "p-1" / "notes.txt"), "");
  EXPECT_EQ(readText(root() / "kept.txt"), "kept");
  EXPECT_EQ(folderSnapshot(outside()), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BeneathRootTest,
                         ::testing::Values(BeneathResolution::best, BeneathResolution::walk),
                         [](const auto& info) {
                           // GoogleTest adds this to the test name, so it must be unique for each
                           // value and hold only letters, digits and underscores.
                           return info.param == BeneathResolution::best ? "Kernel" : "Walk";
                         });

}  // namespace
}  // namespace tb
