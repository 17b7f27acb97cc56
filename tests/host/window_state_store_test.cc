/*
 * Checks the file that keeps the expanded window bounds between runs. Saving validates the state,
 * creates missing folders and replaces the file with private rights. Loading separates three
 * outcomes: a valid state, an empty optional for a missing or unusable file, and an error when
 * reading itself fails. The tests use real files in temporary folders and compare bytes,
 * permission bits and messages.
 */
#include "window/window_state_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;
using testing::TempFolder;

// Returns only the nine permission bits; the mask drops the file type, which st_mode also holds.
unsigned mode(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(FileWindowStateStore, WritesTheExactFileInAPrivateFolderAndReadsItBack) {
  TempFolder temp;
  // Neither tenants nor acme exists yet, so save has to create both levels, and both are checked
  // for 0700 below.
  fs::path path = temp.path() / "tenants" / "acme" / "window-state.json";
  FileWindowStateStore store(path);
  ASSERT_TRUE(store.save({1, {-1280, 24, 1600, 840}}).ok());
  // The whole text is compared, so indentation, key spelling, key order and the final newline are
  // part of the format.
  EXPECT_EQ(readText(path),
            "{\n  \"version\": 1,\n  \"expandedBounds\": {\n    \"X\": -1280,\n    \"Y\": 24,\n"
            "    \"Width\": 1600,\n    \"Height\": 840\n  }\n}\n");
  EXPECT_EQ(mode(path), 0600u);
  EXPECT_EQ(mode(path.parent_path()), 0700u);
  EXPECT_EQ(mode(path.parent_path().parent_path()), 0700u);
  auto loaded = store.load();
  ASSERT_TRUE(loaded.ok());
  ASSERT_TRUE(loaded->has_value());
  EXPECT_EQ((*loaded)->ExpandedBounds, (WindowBounds{-1280, 24, 1600, 840}));
}

TEST(FileWindowStateStore, ReplacesAnOpenFileAndSecuresItAgain) {
  TempFolder temp;
  fs::path path = temp.path() / "window-state.json";
  // The old text is longer than the new one, so bytes left over from it would follow the JSON.
  // Load rejects trailing text, so the read at the end would then find no state.
  writeText(path, "old content that is longer than the new file will be, by quite a lot of bytes....."
                  "..................................................................................");
  // Starts with rights wider than 0600, to show that saving narrows them for a file that already
  // exists.
  chmod(path.c_str(), 0644);
  FileWindowStateStore store(path);
  ASSERT_TRUE(store.save({1, {1, 2, 3, 4}}).ok());
  EXPECT_EQ(mode(path), 0600u);
  EXPECT_EQ((*store.load())->ExpandedBounds, (WindowBounds{1, 2, 3, 4}));
}

TEST(FileWindowStateStore, IgnoresMissingDamagedAndForeignFiles) {
  // Each text breaks one rule: the JSON is damaged or followed by more text, the version is not 1,
  // a field is missing or of the wrong type, or a size is not positive. Zero for X and Y is fine.
  const char* contents[] = {
      "",
      "{",
      "[]",
      R"({"version":2,"expandedBounds":{"X":0,"Y":0,"Width":800,"Height":600}})",
      R"({"version":1,"expandedBounds":{"X":0,"Y":0,"Width":0,"Height":600}})",
      R"({"version":1,"expandedBounds":{"X":0,"Y":0,"Width":800,"Height":-1}})",
      R"({"version":1,"expandedBounds":{"X":0,"Y":0,"Width":800}})",
      R"({"version":1,"expandedBounds":{"X":"0","Y":0,"Width":800,"Height":600}})",
      R"({"version":1,"expandedBounds":{"X":0.5,"Y":0,"Width":800,"Height":600}})",
      R"({"version":1})",
      R"({"version":null,"expandedBounds":{"X":0,"Y":0,"Width":800,"Height":600}})",
      R"({"version":1,"expandedBounds":null})",
      R"({"version":1,"expandedBounds":[0,0,800,600]})",
      R"({"version":1,"expandedBounds":{"X":0,"Y":0,"Width":800,"Height":600}} trailing)",
  };
  TempFolder temp;
  fs::path path = temp.path() / "window-state.json";
  FileWindowStateStore store(path);
  auto missing = store.load();
  ASSERT_TRUE(missing.ok());
  // A missing file is a success without a value, so callers can tell a first start from a read
  // failure.
  EXPECT_FALSE(missing->has_value());
  for (const char* text : contents) {
    writeText(path, text);
    auto loaded = store.load();
    ASSERT_TRUE(loaded.ok()) << text;
    EXPECT_FALSE(loaded->has_value()) << text;
  }
}

// Read as every record is read, with every field required.
TEST(FileWindowStateStore, ReadsKeysAsRecordsReadThem) {
  // Key names match in any letter case, and unknown keys such as note and Z are skipped. 3.0
  // counts as the whole number 3, whereas 0.5 in the test above makes the file unusable.
  const std::pair<const char*, WindowBounds> files[] = {
      {R"({"version":1.0,"expandedBounds":{"X":3.0,"Y":0,"Width":800,"Height":600}})",
       {3, 0, 800, 600}},
      {R"({"VERSION":1,"expandedbounds":{"x":1,"y":2,"width":3,"height":4}})", {1, 2, 3, 4}},
      {R"({"version":1,"note":"hi","expandedBounds":{"X":0,"Y":0,"Width":5,"Height":6,"Z":1}})",
       {0, 0, 5, 6}},
  };
  TempFolder temp;
  fs::path path = temp.path() / "window-state.json";
  FileWindowStateStore store(path);
  for (const auto& [text, bounds] : files) {
    writeText(path, text);
    auto loaded = store.load();
    ASSERT_TRUE(loaded.ok() && loaded->has_value()) << text;
    EXPECT_EQ((*loaded)->ExpandedBounds, bounds) << text;
  }
}

TEST(FileWindowStateStore, Failures) {
  TempFolder temp;
  writeText(temp.path() / "file", "x");
  struct Case {
    const char* name;
    fs::path path;
    SavedWindowState state;
    std::string wantPrefix;
  };
  // Save refuses a state that load would ignore. In the third case a plain file blocks the folder
  // that has to be created. In the last the parent exists, so the folder step passes and opening
  // the target fails.
  const std::vector<Case> cases = {
      {"version 2", temp.path() / "a.json", {2, {0, 0, 10, 10}}, "invalid window state"},
      {"zero width", temp.path() / "a.json", {1, {0, 0, 0, 10}}, "invalid window state"},
      {"folder is a file", temp.path() / "file" / "sub" / "a.json", {1, {0, 0, 10, 10}},
       "create window state directory: mkdir " + (temp.path() / "file" / "sub").string() + ": "},
      {"file is a folder", temp.path(), {1, {0, 0, 10, 10}},
       "write window state: open " + temp.path().string() + ": is a directory"},
  };
  for (const Case& c : cases) {
    auto saved = FileWindowStateStore(c.path).save(c.state);
    ASSERT_FALSE(saved.ok()) << c.name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The folder message continues with the system's own error text, which is left open.
    EXPECT_EQ(saved.error().message.rfind(c.wantPrefix, 0), 0u) << c.name << ": " << saved.error().message;
  }
}

// The path is a folder, so it exists but cannot be read as a file. That is reported as an error,
// not as an empty result like a damaged file.
TEST(FileWindowStateStore, AFileThatCannotBeReadIsAnError) {
  TempFolder temp;
  auto loaded = FileWindowStateStore(temp.path()).load();
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().message, "read window state: read " + temp.path().string() + ": is a directory");
}

}  // namespace
}  // namespace tb
