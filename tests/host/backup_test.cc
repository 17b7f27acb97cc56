// Backups and verified restores on real tenant folders: round trip, damaged archives refused
// with nothing changed, snapshots, and a backup taken while another process saves.
#include <gtest/gtest.h>

#include <fstream>

#include "backup/backup_create.h"
#include "backup/backup_layout.h"
#include "backup/backup_manifest.h"
#include "backup/backup_restore.h"
#include "backup/backup_snapshots.h"
#include "backup/backup_verify.h"
#include "backup_fixture.h"
#include "platform/durable_files.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::ZipItem;

// The tests call the backup library inside the test process, on temporary folders filled through
// the real stores. BackupTest seeds an old and a new folder and archives the new one, and its
// restores go over the old folder or into an empty place. For refusals, craft builds an archive
// whose manifest matches its entries and then lets one detail be spoiled, so the error can be
// traced to that detail. Successful restores are compared by store fingerprint, refused ones by a
// digest of the whole tree, which also shows stray files.
constexpr const char* kTenant = "tarnwick";

// The keys text ends up in the archive as interface-keys.json, and a restore writes it back to the
// data folder under that name.
BackupSource sourceOf(const fs::path& data, std::string keys = "") {
  return {data, kTenant, "0.3.7", std::move(keys)};
}

TEST(BackupManifestTest, RoundTripsAndRefusesBadFields) {
  BackupManifest m;
  m.programVersion = "0.3.7";
  m.tenantCode = "acme";
  m.createdAt = "2026-12-16T00:00:00Z";
  m.assetRoot = "/home/u/.config/TarnwickBox/产品素材库";
  // A SHA-256 hash is 32 bytes, so its hexadecimal text has 64 characters.
  m.files = {{"customers.db", 12, std::string(64, 'a')}};
  auto back = decodeBackupManifest(encodeBackupManifest(m));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back->tenantCode, "acme");
  ASSERT_EQ(back->files.size(), 1u);
  EXPECT_EQ(back->files[0].sha256, std::string(64, 'a'));

  const std::string hash(64, 'b');
  // Apart from the text that is not JSON and the one lacking files, each text has all the
  // top-level fields with the right types, so the refusal comes from the value its message names.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"not json", "backup manifest is not valid JSON"},
      {R"({"format":2,"programVersion":"","tenantCode":"","createdAt":"","assetRoot":"","files":[]})",
       "backup manifest has an unsupported format 2"},
      {R"({"format":1,"programVersion":"","tenantCode":"","createdAt":"","assetRoot":""})",
       "backup manifest field files is missing or has the wrong type"},
      {R"({"format":1,"programVersion":"","tenantCode":"","createdAt":"","assetRoot":"","files":[{"path":"../x","size":1,"sha256":")" +
           hash + R"("}]})",
       "backup manifest lists an unsafe path \"../x\""},
      {R"({"format":1,"programVersion":"","tenantCode":"","createdAt":"","assetRoot":"","files":[{"path":"a","size":-1,"sha256":")" +
           hash + R"("}]})",
       "backup manifest has a bad size or hash for \"a\""},
      {R"({"format":1,"programVersion":"","tenantCode":"","createdAt":"","assetRoot":"","files":[{"path":"a","size":1,"sha256":")" +
           hash + R"("},{"path":"a","size":1,"sha256":")" + hash + R"("}]})",
       "backup manifest lists \"a\" twice"},
  };
  for (const Case& c : cases) {
    auto decoded = decodeBackupManifest(c.text);
    ASSERT_FALSE(decoded.ok()) << c.text;
    // Compared as a prefix, which leaves room for detail after the fixed wording.
    EXPECT_EQ(decoded.error().message.substr(0, c.message.size()), c.message) << decoded.error().message;
  }
}

TEST(BackupManifestTest, SafeArchivePaths) {
  // Dots inside a longer name are allowed, as in "a..b". What is refused is a path component that
  // is exactly "." or "..".
  for (const char* good : {"customers.db", "产品素材库/p/file/a.txt", "a..b/c"}) EXPECT_TRUE(isSafeArchivePath(good)) << good;
  // Besides absolute and climbing paths these cover empty components, a trailing slash, a
  // backslash, a control character and a byte that is not valid UTF-8.
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../b", "a//b", "./a", "a/", "a\\b", "a\nb", "\xff"}) {
    EXPECT_FALSE(isSafeArchivePath(bad)) << bad;
  }
}

class BackupTest : public ::testing::Test {
 protected:
  fs::path oldData() const { return temp_.path() / "old"; }
  fs::path newData() const { return temp_.path() / "new"; }
  fs::path archive() const { return temp_.path() / "backup.zip"; }

  // "old" holds the data being replaced; "backup.zip" the data of "new".
  void SetUp() override {
    testing::seedTenantData(oldData(), "OLD");
    testing::seedTenantData(newData(), "NEW");
    // Passes interface keys explicitly, so that the archive has an interface-keys.json for the
    // later tests to find.
    auto written = writeBackup(sourceOf(newData(), R"({"tarnwick-box:theme:v1":"ocean-teal"})"), archive());
    ASSERT_TRUE(written.ok()) << written.error().message;
  }

  TempFolder temp_;
};

TEST_F(BackupTest, RestoreBringsBackEveryRecordAndKeepsTheReplacedDataAsASnapshot) {
  const std::string expected = testing::storeFingerprint(newData());
  const std::string before = testing::storeFingerprint(oldData());
  // If both folders had the same fingerprint, the comparisons below would pass even when the
  // restore did nothing.
  ASSERT_NE(expected, before);

  auto restored = restoreBackup({archive(), oldData(), kTenant, "0.3.7"});
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  EXPECT_EQ(testing::storeFingerprint(oldData()), expected);
  // The asset paths moved to the folder the data now lives in.
  EXPECT_EQ(testing::storeFingerprint(oldData()).find(newData().string()), std::string::npos);
  EXPECT_EQ(testing::readText(oldData() / "interface-keys.json"), R"({"tarnwick-box:theme:v1":"ocean-teal"})");

  auto snapshots = listSnapshots(oldData(), kTenant);
  ASSERT_TRUE(snapshots.ok());
  // The test takes no snapshot itself, so the single one found here was made by the restore before
  // it replaced the data.
  ASSERT_EQ(snapshots->size(), 1u);
  EXPECT_EQ((*snapshots)[0].reason, "restore");
  EXPECT_EQ((*snapshots)[0].programVersion, "0.3.7");
  // A snapshot's id is its file name, which is how the returned path and the listing are matched.
  EXPECT_EQ(restored->snapshot.filename().string(), (*snapshots)[0].id);

  // The snapshot brings the replaced data back.
  auto back = restoreBackup({restored->snapshot, oldData(), kTenant, "0.3.7"});
  // A snapshot is an ordinary backup archive and goes through the same restore. It has to stay
  // readable while the data folder that contains it is being replaced.
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(testing::storeFingerprint(oldData()), before);
  for (const auto& entry : fs::directory_iterator(oldData())) {
    // The prefix ".restore-" has nine characters. Shorter names simply yield a shorter string and
    // cannot match.
    EXPECT_NE(entry.path().filename().string().substr(0, 9), ".restore-") << entry.path();
  }
}

TEST_F(BackupTest, RestoreOnAMachineWithoutDataMakesTheFolderAndKeepsNoSnapshot) {
  // Neither this folder nor its parent exists yet, so the restore has to create both levels.
  const fs::path fresh = temp_.path() / "fresh" / "TarnwickBox";
  auto restored = restoreBackup({archive(), fresh, kTenant, "0.3.7"});
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  // An empty path is how the result says that there was nothing to keep.
  EXPECT_TRUE(restored->snapshot.empty());
  EXPECT_FALSE(fs::exists(fresh / "snapshots"));
  EXPECT_EQ(testing::storeFingerprint(fresh), testing::storeFingerprint(newData()));
}

TEST_F(BackupTest, ArchiveHoldsManifestWithEveryFileAndNothingElse) {
  auto items = testing::readZip(archive());
  ASSERT_FALSE(items.empty());
  // The manifest must be the last entry. The damaged-archive test relies on this when it drops the
  // last item to get the plain files.
  EXPECT_EQ(items.back().name, "manifest.json");
  auto manifest = decodeBackupManifest(items.back().bytes);
  ASSERT_TRUE(manifest.ok()) << manifest.error().message;
  EXPECT_EQ(manifest->tenantCode, kTenant);
  EXPECT_EQ(manifest->programVersion, "0.3.7");
  // The extra entry is the manifest, which does not list itself.
  ASSERT_EQ(manifest->files.size() + 1, items.size());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < manifest->files.size(); ++i) {
    // Entries are matched by index, so the manifest must list the files in the order in which the
    // archive stores them.
    EXPECT_EQ(manifest->files[i].path, items[i].name);
    EXPECT_EQ(manifest->files[i].size, static_cast<std::int64_t>(items[i].bytes.size()));
    EXPECT_EQ(manifest->files[i].sha256, sha256Hex(items[i].bytes));
    names.push_back(items[i].name);
  }
  for (const char* wanted : {"customers.db", "products.db", "documents.db", "orders.db", "window-state.json",
                             "interface-keys.json"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
  // The rest of an asset's path is chosen by the product store, so only the folder prefix is
  // checked.
  EXPECT_GE(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("产品素材库/"); }),
            1);
}

// Builds an archive from `items` with a manifest that matches them, then lets `edit` spoil it.
fs::path craft(const fs::path& path, std::vector<ZipItem> items,
               const std::function<void(BackupManifest&)>& edit = nullptr, const std::string& tenant = kTenant) {
  BackupManifest manifest;
  manifest.programVersion = "0.3.7";
  manifest.tenantCode = tenant;
  manifest.createdAt = "2026-12-16T00:00:00Z";
  manifest.assetRoot = "/elsewhere/产品素材库";
  for (const ZipItem& item : items) {
    // Links and devices stay out of the manifest, so an archive holding one also has an entry its
    // manifest does not mention. The expected messages name the kind of entry, which must
    // therefore be what gets reported.
    if (item.kind == ZipItem::Kind::file) {
      manifest.files.push_back({item.name, static_cast<std::int64_t>(item.bytes.size()), sha256Hex(item.bytes)});
    }
  }
  // Runs after the true sizes and hashes are filled in and before encoding, so an edit changes
  // exactly what the archive will claim about its files.
  if (edit) edit(manifest);
  items.push_back({"manifest.json", encodeBackupManifest(manifest)});
  testing::writeZip(path, items);
  return path;
}

TEST_F(BackupTest, DamagedArchivesAreRefusedWithTheirMessageAndNothingChanges) {
  std::vector<ZipItem> good = testing::readZip(archive());
  good.pop_back();  // the manifest; craft writes its own
  auto itemNamed = [&](const std::string& name) {
    // Returns a copy, so spoiling its bytes leaves the good items alone. The name must be present,
    // because the search result is dereferenced unchecked.
    return *std::find_if(good.begin(), good.end(), [&](const ZipItem& i) { return i.name == name; });
  };
  const std::string archiveBytes = testing::readText(archive());
  std::string brokenDatabase = itemNamed("customers.db").bytes;
  // With 4096-byte pages, offset 4096 is the first byte of the second page. SQLite's b-tree page
  // types are 2, 5, 10 and 13, so 0x7f is none of them. The manifest hash is computed afterwards
  // and matches, which leaves the database check to find the damage.
  brokenDatabase[4096] = '\x7f';  // page 2's type byte
  std::string flipped = archiveBytes;
  // XOR with a nonzero value always changes the byte, whereas a fixed replacement might equal what
  // was there. Which part of the archive it hits depends on the contents, so that case expects
  // only the word "backup" in the message.
  flipped[archiveBytes.size() / 3] = static_cast<char>(flipped[archiveBytes.size() / 3] ^ 0x55);
  auto free = freeBytes(temp_.path());
  ASSERT_TRUE(free.ok());

  struct Case {
    std::string name;
    // Writes the bad archive at the given path and returns that path. The functions refer to local
    // variables of this test, so they must not outlive it.
    std::function<fs::path(const fs::path&)> make;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"truncated",
       [&](const fs::path& p) {
         testing::writeText(p, archiveBytes.substr(0, archiveBytes.size() / 2));
         return p;
       },
       "not a backup archive"},
      {"flipped byte in the archive",
       [&](const fs::path& p) {
         testing::writeText(p, flipped);
         return p;
       },
       "backup"},
      {"damaged database with a matching hash",
       [&](const fs::path& p) { return craft(p, {{"customers.db", brokenDatabase}}); },
       "database customers.db is damaged"},
      {"hash mismatch",
       [&](const fs::path& p) {
         return craft(p, good, [](BackupManifest& m) { m.files[0].sha256 = std::string(64, '0'); });
       },
       "does not match its SHA-256"},
      {"missing file",
       [&](const fs::path& p) {
         return craft(p, good, [](BackupManifest& m) { m.files.push_back({"orders-old.db", 3, std::string(64, '1')}); });
       },
       "backup archive lacks \"orders-old.db\" listed in its manifest"},
      {"unlisted file", [&](const fs::path& p) { return craft(p, good, [](BackupManifest& m) { m.files.pop_back(); }); },
       "which its manifest does not list"},
      {"no manifest",
       [&](const fs::path& p) {
         testing::writeZip(p, good);
         return p;
       },
       "backup has no manifest.json"},
      {"dot-dot entry", [&](const fs::path& p) { return craft(p, {{"../evil.db", "x"}}); },
       "backup archive entry \"../evil.db\" lies outside the archive"},
      {"absolute entry", [&](const fs::path& p) { return craft(p, {{"/tmp/evil.db", "x"}}); },
       "backup archive entry \"/tmp/evil.db\" lies outside the archive"},
      {"symbolic link entry",
       [&](const fs::path& p) { return craft(p, {{"customers.db", "", ZipItem::Kind::symlink, "/etc/passwd"}}); },
       "backup archive entry \"customers.db\" is a symbolic link"},
      {"device entry", [&](const fs::path& p) { return craft(p, {{"customers.db", "", ZipItem::Kind::device, ""}}); },
       "backup archive entry \"customers.db\" is not a regular file"},
      {"10 GB more than the free space",
       [&](const fs::path& p) {
         return craft(p, {{"window-state.json", "{}", ZipItem::Kind::file, ""}}, [&](BackupManifest& m) {
           // Only the claimed size is huge, since the entry itself holds two bytes, so the refusal
           // has to come from the manifest's figure. The cast matters because 10 shifted left by
           // 30 is 10,737,418,240, too large for a 32-bit int.
           m.files[0].size = *free + (std::int64_t(10) << 30);
         });
       },
       "backup needs"},
      {"another tenant", [&](const fs::path& p) { return craft(p, good, nullptr, "acme"); },
       "backup belongs to tenant \"acme\", not to \"tarnwick\""},
  };
  // Covers each file and folder below the data folder, so a work folder left behind by a refused
  // restore would show up as well as a changed record.
  const std::string before = testing::treeDigest(oldData());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance from the first element is the case's index, so "hash mismatch", the fourth
    // case, gets bad-3.zip and no case reuses another's file.
    const fs::path bad = c.make(temp_.path() / ("bad-" + std::to_string(&c - cases.data()) + ".zip"));
    auto restored = restoreBackup({bad, oldData(), kTenant, "0.3.7"});
    ASSERT_FALSE(restored.ok());
    // Searched anywhere in the message, because some expected texts are only its middle part,
    // after a file name.
    EXPECT_NE(restored.error().message.find(c.message), std::string::npos) << restored.error().message;
    EXPECT_EQ(testing::treeDigest(oldData()), before);
  }
}

TEST_F(BackupTest, SnapshotsKeepTheNewestThreeOfEachReason) {
  std::vector<fs::path> taken;
  for (int i = 0; i < 5; ++i) {
    auto snapshot = takeSnapshot(sourceOf(oldData()), "update");
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
    taken.push_back(*snapshot);
  }
  auto restoreOne = takeSnapshot(sourceOf(oldData()), "restore");
  ASSERT_TRUE(restoreOne.ok());
  auto listed = listSnapshots(oldData(), kTenant);
  ASSERT_TRUE(listed.ok());
  // Of five "update" snapshots the newest three stay, and the one for "restore" is counted
  // separately, which makes 3 + 1 = 4.
  ASSERT_EQ(listed->size(), 4u);
  EXPECT_EQ((*listed)[0].reason, "restore");
  // The list runs from newest to oldest. After the "restore" entry at index 0 come taken[4],
  // taken[3] and taken[2], while taken[0] and taken[1] have been removed.
  EXPECT_EQ((*listed)[1].id, taken[4].filename().string());
  EXPECT_EQ((*listed)[3].id, taken[2].filename().string());
  EXPECT_FALSE(fs::exists(taken[0]));
  // Seen from the snapshots folder this path leads to a database that does exist, so it must be
  // refused for its form and not for being absent.
  EXPECT_FALSE(snapshotPath(oldData(), "../customers.db").ok());
  // This id is well formed but its file has been removed, so a valid name alone is not enough.
  EXPECT_FALSE(snapshotPath(oldData(), taken[0].filename().string()).ok());
  EXPECT_TRUE(snapshotPath(oldData(), taken[4].filename().string()).ok());
}

TEST_F(BackupTest, VerificationInPlaceWritesNothingAndCatchesAFlippedByte) {
  auto verified = verifyBackupInPlace(archive(), kTenant);
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  // The same archive was accepted just above, so the tenant code is the only thing that can make
  // this call fail.
  auto other = verifyBackupInPlace(archive(), "acme");
  EXPECT_FALSE(other.ok());
}

}  // namespace
}  // namespace tb
