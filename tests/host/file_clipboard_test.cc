/*
 * Pins the data that copying files produces: the wide-character drop block, the file URIs and the
 * absolute paths handed to the window. Expected bytes are spelled out, so a change in layout or
 * escaping shows up here. A fake window context counts calls, which shows that a rejected list
 * stops short of the window.
 */
#include "products/file_clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_window_context.h"
#include "support/file_uri.h"

namespace tb {
namespace {

using namespace std::string_literals;

// Reads from the highest byte down, so 14 00 00 00 gives 20; the cast keeps bytes from 0x80 up
// from being sign-extended.
std::uint32_t le32(const std::string& block, std::size_t at) {
  std::uint32_t out = 0;
  for (int i = 3; i >= 0; --i) out = (out << 8) | static_cast<unsigned char>(block[at + i]);
  return out;
}

TEST(FileClipboardTest, HdropBlockLayout) {
  const std::vector<std::string> paths{"/a/报价.pdf", "/b/😀"};
  std::string block = hdropBlock(paths);
  // Units: "/a/报价.pdf" 9 + 1, "/b/" 3 + a surrogate pair 2 + 1, final 1.
  const std::size_t units = 10 + 6 + 1;
  ASSERT_EQ(block.size(), 20 + 2 * units);
  EXPECT_EQ(le32(block, 0), 20u);
  EXPECT_EQ(le32(block, 4), 0u);
  EXPECT_EQ(le32(block, 8), 0u);
  EXPECT_EQ(le32(block, 12), 0u);
  EXPECT_EQ(le32(block, 16), 1u);
  // UTF-16 little-endian: 报 is U+62A5, hence A5 62, and 😀 is the pair D83D DE00. The s suffix
  // keeps the embedded NULs.
  const std::string expected =
      "/\0a\0/\0\xA5\x62\xF7\x4E.\0p\0d\0f\0\0\0"s
      "/\0b\0/\0\x3D\xD8\x00\xDE\0\0"s
      "\0\0"s;
  EXPECT_EQ(block.substr(20), expected);
}

TEST(FileClipboardTest, PathsAreMadeAbsoluteAndChecked) {
  auto absolute = clipboardFilePaths({"/x/a.jpg", "rel/b.jpg"});
  ASSERT_TRUE(absolute.ok());
  EXPECT_EQ(absolute->at(0), "/x/a.jpg");
  EXPECT_EQ(absolute->at(1), (std::filesystem::current_path() / "rel/b.jpg").string());
  EXPECT_EQ(clipboardFilePaths({}).error().message, "select at least one file");
  // Without the s suffix the literal would end at "/a" and the NUL would never reach the check.
  EXPECT_EQ(clipboardFilePaths({"/a\0b"s}).error().message,
            "encode clipboard file: invalid argument");
}

TEST(FileClipboardTest, FileUriEncodesEveryByteButTheUnreservedOnes) {
  EXPECT_EQ(fileUri("/tmp/产品 1/a#b%.jpg"), "file:///tmp/%E4%BA%A7%E5%93%81%201/a%23b%25.jpg");
  EXPECT_EQ(fileUri("/a-b_c.d~/E9"), "file:///a-b_c.d~/E9");
}

TEST(FileClipboardTest, CopyHandsTheFormatsToTheWindowOnlyWhenValid) {
  testing::FakeWindowContext context;
  EXPECT_EQ(copyFilesToClipboard(context, {}).error().message, "select at least one file");
  EXPECT_EQ(context.clipboardCalls, 0);
  ASSERT_TRUE(copyFilesToClipboard(context, {"/m/a.jpg"}).ok());
  EXPECT_EQ(context.clipboardCalls, 1);
  EXPECT_EQ(context.clipboard, std::vector<std::string>{"/m/a.jpg"});
}

}  // namespace
}  // namespace tb
