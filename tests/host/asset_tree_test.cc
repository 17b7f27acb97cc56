/*
 * Follows web assets from a folder on disk through packFolder into one binary pack, and from there
 * through AssetTree::fromPack into a tree that answers request paths. The first half looks files
 * up and checks their content types and the security policy, the second half damages packs and
 * expects fromPack to refuse them. The writer and the reader share the same path rules. Most tests
 * build their pack from real files, in a temporary folder that is gone before the pack is read.
 */
#include "framework/asset_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/asset_pack.h"

namespace tb::framework {
namespace {

namespace fs = std::filesystem;

// One file to be written and packed. The path has no leading slash here, and the pack adds it.
struct FileSpec {
  std::string path;  // relative to the folder
  std::string bytes;
};

// Covers names with a space, capitals and non-ASCII letters, and a file with no bytes. The font's
// length is given because its content holds zero bytes, which would otherwise cut it short.
const std::vector<FileSpec> kFolder = {
    {"index.html", "<!doctype html><title>塔文盒子</title>"},
    {"assets/index-abc.js", "console.log(1)"},
    {"assets/index-abc.css", "body{}"},
    {"assets/NotoSansCJKsc-Regular.otf", std::string("OTTO\0\0\x01\x02", 8)},
    {"assets/logo mark.svg", "<svg/>"},
    {"assets/报价.png", "\x89PNG"},
    {"assets/empty.txt", ""},
};

// A fresh folder under the build's temporary folder, removed with the fixture.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "asset-tree-test-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so it needs a writable buffer, and
    // pattern holds the real name only after the call.
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TempFolder() {
    // The overload with an error code is used so that a failed removal does not throw out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  void write(const FileSpec& file) const {
    // Joining with an absolute path would discard path_, so the file's path must be relative.
    const fs::path target = path_ / fs::path(file.path);
    fs::create_directories(target.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // out before the folder is packed.
    std::ofstream(target, std::ios::binary) << file.bytes;
  }

 private:
  fs::path path_;
};

// Returns the pack as a string that no longer needs the folder, which is removed on return. After
// a failure it returns an empty string, which fromPack refuses.
std::string packOf(const std::vector<FileSpec>& files) {
  TempFolder folder;
  for (const FileSpec& file : files) folder.write(file);
  Result<std::string> blob = packFolder(folder.path());
  EXPECT_TRUE(blob.ok()) << (blob.ok() ? "" : blob.error().message);
  return blob.ok() ? *blob : std::string();
}

class AssetTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blob_ = packOf(kFolder);
    Result<AssetTree> tree = AssetTree::fromPack(blob_);
    ASSERT_TRUE(tree.ok()) << tree.error().message;
    tree_ = std::move(tree).value();
  }

  // Declared before tree_, so the packed bytes are destroyed after the tree that was built from
  // them.
  std::string blob_;
  AssetTree tree_;
};

TEST_F(AssetTreeTest, ListsEveryPackedFileAsARequestPath) {
  // The order is by byte value, not alphabetical: the capital N comes before the small letters,
  // and the non-ASCII name comes after them.
  const std::vector<std::string> want = {
      "/assets/NotoSansCJKsc-Regular.otf",
      "/assets/empty.txt",
      "/assets/index-abc.css",
      "/assets/index-abc.js",
      "/assets/logo mark.svg",
      "/assets/报价.png",
      "/index.html",
  };
  EXPECT_EQ(tree_.paths(), want);
}

TEST_F(AssetTreeTest, FindsFilesAndRefusesEverythingElse) {
  struct Case {
    std::string request;
    std::optional<std::string> bytes;  // nullopt: not found
  };
  // The query and the fragment are cut off before escapes are decoded, so "%3Fv=2" stays part of
  // the name and is not found. An empty request and "/" both mean /index.html, yet any other
  // request must begin with a real slash, so "index.html" and "%2Findex.html" fail. Path rules
  // apply to the decoded text, which is why "%2e%2e" and "%5C" fare no better than ".." and a
  // backslash. Letter case matters in names but not in the hex digits of an escape.
  const Case cases[] = {
      {"/", "<!doctype html><title>塔文盒子</title>"},
      {"", "<!doctype html><title>塔文盒子</title>"},
      {"/index.html", "<!doctype html><title>塔文盒子</title>"},
      {"/?token=abc", "<!doctype html><title>塔文盒子</title>"},
      {"/#token=abc", "<!doctype html><title>塔文盒子</title>"},
      {"/assets/index-abc.js", "console.log(1)"},
      {"/assets/index-abc.js?v=2#x", "console.log(1)"},
      {"/assets/index-abc.css#?", "body{}"},
      {"/assets/NotoSansCJKsc-Regular.otf", std::string("OTTO\0\0\x01\x02", 8)},
      {"/assets/logo%20mark.svg", "<svg/>"},
      {"/assets/%E6%8A%A5%E4%BB%B7.png", "\x89PNG"},
      {"/assets/%e6%8a%a5%e4%bb%b7.png", "\x89PNG"},
      {"/assets/报价.png", "\x89PNG"},
      {"/assets/empty.txt", ""},
      // Not in the tree.
      {"/missing.html", std::nullopt},
      {"/assets", std::nullopt},
      {"/assets/", std::nullopt},
      {"/INDEX.HTML", std::nullopt},
      {"index.html", std::nullopt},
      {"%2Findex.html", std::nullopt},
      {"/assets/index-abc.js%3Fv=2", std::nullopt},
      // Malformed escapes.
      {"/index.html%", std::nullopt},
      {"/index.html%2", std::nullopt},
      {"/index%zzhtml", std::nullopt},
      // Attempts to leave the tree or to smuggle separators.
      {"/../index.html", std::nullopt},
      {"/assets/../index.html", std::nullopt},
      {"/assets/%2e%2e/index.html", std::nullopt},
      {"/assets/%2E%2E%2Findex.html", std::nullopt},
      {"/./index.html", std::nullopt},
      {"//index.html", std::nullopt},
      {"/assets//index-abc.js", std::nullopt},
      {"/assets\\index-abc.js", std::nullopt},
      {"/assets%5Cindex-abc.js", std::nullopt},
      {"/index.html%00", std::nullopt},
      {std::string("/index.html\0", 12), std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Asset> asset = tree_.find(c.request);
    // A missing file is told apart from an empty one: /assets/empty.txt must be found and have
    // zero bytes.
    if (!c.bytes) {
      EXPECT_FALSE(asset.has_value()) << c.request;
      continue;
    }
    ASSERT_TRUE(asset.has_value()) << c.request;
    EXPECT_EQ(asset->bytes, *c.bytes) << c.request;
  }
}

TEST_F(AssetTreeTest, AssetsCarryTheirContentType) {
  // The type comes from the file that was found, since the request "/" has no extension of its
  // own.
  EXPECT_EQ(tree_.find("/")->contentType, "text/html; charset=utf-8");
  EXPECT_EQ(tree_.find("/assets/index-abc.js")->contentType, "text/javascript; charset=utf-8");
  EXPECT_EQ(tree_.find("/assets/NotoSansCJKsc-Regular.otf")->contentType, "font/otf");
}

TEST(ContentTypeTest, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // Only the last extension counts, so "a.js.map" is JSON, and its case does not matter. A dot in
  // a folder name is no extension, so "/assets.v2/README" gets the general binary type, as do an
  // unknown extension and a name ending in a dot.
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/a.js", "text/javascript; charset=utf-8"},
      {"/assets/a.mjs", "text/javascript; charset=utf-8"},
      {"/assets/a.css", "text/css; charset=utf-8"},
      {"/a.json", "application/json; charset=utf-8"},
      {"/assets/a.js.map", "application/json; charset=utf-8"},
      {"/a.txt", "text/plain; charset=utf-8"},
      {"/a.svg", "image/svg+xml; charset=utf-8"},
      {"/a.png", "image/png"},
      {"/a.jpg", "image/jpeg"},
      {"/a.jpeg", "image/jpeg"},
      {"/A.JPEG", "image/jpeg"},
      {"/a.webp", "image/webp"},
      {"/a.gif", "image/gif"},
      {"/favicon.ico", "image/x-icon"},
      {"/a.woff", "font/woff"},
      {"/a.woff2", "font/woff2"},
      {"/a.otf", "font/otf"},
      {"/a.ttf", "font/ttf"},
      {"/a.wasm", "application/wasm"},
      {"/a.bin", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/assets.v2/README", "application/octet-stream"},
      {"/a.", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentTypeForPath(c.path), c.type) << c.path;
}

TEST(ContentSecurityPolicyTest, AllowsOnlyTheAppsOwnOrigin) {
  // The whole policy is compared, so a change to any directive has to be repeated here. Inline
  // styles are allowed while inline scripts are not.
  EXPECT_EQ(contentSecurityPolicy(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
            "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
}

TEST(AssetPackTest, EmptyFolderMakesAnEmptyTree) {
  Result<AssetTree> tree = AssetTree::fromPack(packOf({}));
  // A pack without files is valid: it holds just the magic and a count of zero, 12 bytes. "/"
  // still means /index.html, which such a tree does not have.
  ASSERT_TRUE(tree.ok()) << tree.error().message;
  EXPECT_TRUE(tree->paths().empty());
  EXPECT_FALSE(tree->find("/").has_value());
}

TEST(AssetPackTest, WriterRefusesPathsAReaderWouldRefuse) {
  // In turn: the same path twice, no leading slash, a parent segment, a backslash, and a slash
  // with no name after it.
  const std::vector<std::vector<PackedFile>> cases = {
      {{"/a.txt", "1"}, {"/a.txt", "2"}},
      {{"a.txt", "1"}},
      {{"/../a.txt", "1"}},
      {{"/a\\b.txt", "1"}},
      {{"/", "1"}},
  };
  for (const auto& files : cases) {
    EXPECT_FALSE(writePack(files).ok()) << files.front().path;
  }
}

TEST(AssetPackTest, MissingFolderIsAnError) {
  TempFolder folder;
  Result<std::string> blob = packFolder(folder.path() / "nothing-here");
  ASSERT_FALSE(blob.ok());
  // The message must name the folder that was not found. Its other wording is left open.
  EXPECT_NE(blob.error().message.find("nothing-here"), std::string::npos) << blob.error().message;
}

// Every proper prefix of a valid pack is refused: the format pins the end of the last file.
TEST(AssetPackTest, RefusesEveryTruncation) {
  const std::string blob = packOf({{"index.html", "<p>hi</p>"}, {"assets/a.js", "x"}});
  ASSERT_TRUE(AssetTree::fromPack(blob).ok());
  // Starts at size 0, the empty pack, and stops one byte short of the whole.
  for (std::size_t size = 0; size < blob.size(); ++size) {
    EXPECT_FALSE(AssetTree::fromPack(std::string_view(blob).substr(0, size)).ok()) << size;
  }
  // The end is fixed from the other side too: a single extra byte is refused.
  EXPECT_FALSE(AssetTree::fromPack(blob + "x").ok());
}

// Byte layout of a pack holding "/a.txt" = "1" and "/b.txt" = "22":
//   0 magic, 8 count, 12 entry 0 {12 pathLength, 16 offset, 24 size, 32 path},
//   38 entry 1 {38 pathLength, 42 offset, 50 size, 58 path}, 64 data.
TEST(AssetPackTest, RefusesCorruptPacks) {
  const std::string valid = packOf({{"a.txt", "1"}, {"b.txt", "22"}});
  // The header takes 8 + 4 bytes, each entry 4 + 8 + 8 + 6 = 26, and the data 1 + 2, so 12 + 52 +
  // 3 = 67. The offsets in the cases below hold only while this size does.
  ASSERT_EQ(valid.size(), 67u);
  ASSERT_TRUE(AssetTree::fromPack(valid).ok());

  struct Case {
    const char* name;
    std::size_t at;
    std::string bytes;  // written over the valid pack at `at`
    const char* message;
  };
  // Numbers are stored lowest byte first, so ff ff ff 0f reads as 268435455. Three entries need at
  // least 12 + 3 * 20 = 72 bytes even with empty paths, more than 67. Offset 0x40 is 64, where the
  // data of "/a.txt" lies, but "/b.txt" must start at 65. Cutting its size from 2 to 1 ends the
  // data at 66 and leaves one byte over. The size with only its top bit set is enormous, and
  // checking it must not wrap around.
  const Case cases[] = {
      {"wrong magic", 0, "TBASSET2", "read asset pack: not an asset pack"},
      {"count too large for the blob", 8, std::string("\xff\xff\xff\x0f", 4),
       "read asset pack: 268435455 entries do not fit in 67 bytes"},
      {"one entry too many", 8, std::string("\x03\x00\x00\x00", 4),
       "read asset pack: 3 entries do not fit in 67 bytes"},
      {"path length past the end", 12, std::string("\xff\x00\x00\x00", 4),
       "read asset pack: entry 0 is truncated"},
      {"duplicate path", 58, "/a.txt", "read asset pack: duplicate path \"/a.txt\""},
      {"parent segment", 32, "/../ab", "read asset pack: entry 0 has invalid path \"/../ab\""},
      {"backslash", 32, "\\a.txt", "read asset pack: entry 0 has invalid path \"\\\\a.txt\""},
      {"NUL in path", 35, std::string("\0", 1),
       "read asset pack: entry 0 has invalid path \"/a.\\x00xt\""},
      {"overlapping data", 42, std::string("\x40\x00\x00\x00\x00\x00\x00\x00", 8),
       "read asset pack: \"/b.txt\" starts at 64 instead of 65"},
      {"size past the end", 50, std::string("\x00\x00\x00\x00\x00\x00\x00\x80", 8),
       "read asset pack: \"/b.txt\" runs past the end of the pack"},
      {"bytes left over", 50, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8),
       "read asset pack: 1 unexpected bytes at the end"},
  };
  for (const Case& c : cases) {
    std::string blob = valid;
    // Overwrites as many bytes as it inserts, so the pack keeps its length and each case damages
    // just one field.
    blob.replace(c.at, c.bytes.size(), c.bytes);
    Result<AssetTree> tree = AssetTree::fromPack(blob);
    ASSERT_FALSE(tree.ok()) << c.name;
    // The exact message shows that the pack was refused for the intended reason and not by some
    // other check on the way.
    EXPECT_EQ(tree.error().message, c.message) << c.name;
  }
}

}  // namespace
}  // namespace tb::framework
