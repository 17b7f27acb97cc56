/*
 * Prepares file paths for the clipboard. Copying first makes the paths absolute and then passes
 * them to the framework context; hdropBlock separately encodes absolute paths as one binary block
 * of a header and zero-terminated UTF-16 names.
 */
#include "products/file_clipboard.h"

#include <cstdint>
#include <filesystem>

#include "support/errors.h"
#include "support/utf8.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Low byte first whatever the host's byte order: 0x20AC is stored as AC 20.
void appendUnit(std::string& out, std::uint16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

void appendLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Invalid UTF-8 becomes U+FFFD, as the system's own conversion does.
void appendUtf16(std::string& out, const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(text, i, c);
    if (length == 0) {
      // Skipping a single byte keeps the loop moving and lets decoding resume at the next one.
      c = 0xFFFD;
      length = 1;
    }
    i += length;
    if (c >= 0x10000) {
      // Code points beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, giving D83D and
      // DE00.
      c -= 0x10000;
      appendUnit(out, static_cast<std::uint16_t>(0xD800 + (c >> 10)));
      appendUnit(out, static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      appendUnit(out, static_cast<std::uint16_t>(c));
    }
  }
}

}  // namespace

Result<std::vector<std::string>> clipboardFilePaths(const std::vector<std::string>& paths) {
  if (paths.empty()) return Error{"select at least one file"};
  std::vector<std::string> out;
  for (const auto& path : paths) {
    // Names in the block end at a zero, so an embedded one would cut the path short. One bad path
    // fails the whole list.
    if (path.find('\0') != std::string::npos) {
      return errorf("encode clipboard file: %w", Error{"invalid argument"});
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return errorf("resolve clipboard file: %w", Error{systemErrorText(ec.value())});
    // Normalizing works on the text alone, so "/a/../b" becomes "/b" without looking at the disk.
    out.push_back(absolute.lexically_normal().string());
  }
  return out;
}

std::string hdropBlock(const std::vector<std::string>& absolutePaths) {
  std::string out;
  for (std::uint32_t field : {20u, 0u, 0u, 0u, 1u}) appendLittleEndian32(out, field);
  for (const auto& path : absolutePaths) {
    appendUtf16(out, path);
    appendUnit(out, 0);
  }
  // An extra zero unit ends the list. For "/a" the block has 20 header bytes, 4 for the text, 2
  // for its terminator and 2 here, 28 in all.
  appendUnit(out, 0);
  return out;
}

Status copyFilesToClipboard(framework::Context& context, const std::vector<std::string>& paths) {
  auto absolute = clipboardFilePaths(paths);
  if (!absolute.ok()) return absolute.error();
  return context.setClipboardFiles(absolute.value());
}

}  // namespace tb
