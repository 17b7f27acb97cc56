/*
 * Names a file's media type, by its extension when the table knows it and otherwise by its first
 * 512 bytes. detectMediaType tries the extension first, so a known extension wins over the content
 * and the file is not even opened. sniffMediaType compares the bytes with the pattern tables in a
 * fixed order, runs the structural MP4 and WebM tests between the audio/video and archive tables,
 * and finally decides between binary and text. An empty result from a lookup means no match and
 * leads to the next step.
 */
#include "products/media_type.h"

#include <algorithm>
#include <cstdint>

#include "products/asset_file_io.h"

namespace tb {

namespace {

constexpr std::size_t sniffLength = 512;

struct ExtensionType {
  std::string_view extension;
  std::string_view mediaType;
};

// Keys are lower case and start with the dot, as lowerExtension returns them. Some names differ
// from what sniffing gives the same format: .wav is audio/wav here but audio/wave by content.
constexpr ExtensionType extensionTypes[] = {
    {".7z", "application/x-7z-compressed"},
    {".avi", "video/x-msvideo"},
    {".avif", "image/avif"},
    {".bmp", "image/bmp"},
    {".csv", "text/csv"},
    {".doc", "application/msword"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".gif", "image/gif"},
    {".heic", "image/heic"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".json", "application/json"},
    {".m4v", "video/x-m4v"},
    {".mkv", "video/x-matroska"},
    {".mov", "video/quicktime"},
    {".mp3", "audio/mpeg"},
    {".mp4", "video/mp4"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".ppt", "application/vnd.ms-powerpoint"},
    {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".rar", "application/vnd.rar"},
    {".svg", "image/svg+xml"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".txt", "text/plain"},
    {".wav", "audio/wav"},
    {".webm", "video/webm"},
    {".webp", "image/webp"},
    {".xls", "application/vnd.ms-excel"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {".xml", "application/xml"},
    {".zip", "application/zip"},
};

bool isWhitespaceByte(unsigned char c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

// Tab, line feed, form feed, carriage return and escape (0x1B) are left out, and so are bytes from
// 0x20 up, so UTF-8 text does not count as binary.
bool isBinaryDataByte(unsigned char c) {
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F);
}

// One row of the standard's pattern tables. An empty mask means 0xFF for every byte;
// `letterCase` masks ASCII letters with 0xDF (the tables' case-insensitive HTML rows);
// `tagEnd` requires a tag-terminating byte (space or ">") right after the pattern.
struct Pattern {
  // Compared with the masked input, so a bit that the mask clears must be zero here too, or the
  // row never matches.
  std::string_view bytes;
  std::string_view mask;
  std::string_view mediaType;
  bool skipWhitespace = false;
  bool letterCase = false;
  bool tagEnd = false;
};

using namespace std::string_view_literals;

Pattern htmlPattern(std::string_view tag) { return {tag, {}, "text/html", true, true, true}; }

// Tag names must be upper case here, as input letters are masked to upper case. Order among the
// tags does not matter: "<BODY>" fails "<B" because "O" ends no tag.
const Pattern scriptablePatterns[] = {
    htmlPattern("<!DOCTYPE HTML"),
    htmlPattern("<HTML"),
    htmlPattern("<HEAD"),
    htmlPattern("<SCRIPT"),
    htmlPattern("<IFRAME"),
    htmlPattern("<H1"),
    htmlPattern("<DIV"),
    htmlPattern("<FONT"),
    htmlPattern("<TABLE"),
    htmlPattern("<A"),
    htmlPattern("<STYLE"),
    htmlPattern("<TITLE"),
    htmlPattern("<B"),
    htmlPattern("<BODY"),
    htmlPattern("<BR"),
    htmlPattern("<P"),
    htmlPattern("<!--"),
    {"<?xml", {}, "text/xml", true},
    {"%PDF-", {}, "application/pdf"},
};

// These rows must be tried before the binary test, since UTF-16 text can be full of zero bytes.
// The sv suffix keeps the zero bytes of a literal, where a plain char pointer would end at the
// first.
const Pattern textPatterns[] = {
    {"%!PS-Adobe-", {}, "application/postscript"},
    {"\xFE\xFF\x00\x00"sv, "\xFF\xFF\x00\x00"sv, "text/plain"},
    {"\xFF\xFE\x00\x00"sv, "\xFF\xFF\x00\x00"sv, "text/plain"},
    {"\xEF\xBB\xBF\x00"sv, "\xFF\xFF\xFF\x00"sv, "text/plain"},
};

const Pattern imagePatterns[] = {
    {"\x00\x00\x01\x00"sv, {}, "image/x-icon"},
    {"\x00\x00\x02\x00"sv, {}, "image/x-icon"},
    {"BM", {}, "image/bmp"},
    {"GIF87a", {}, "image/gif"},
    {"GIF89a", {}, "image/gif"},
    {"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv,
     "image/webp"},
    {"\x89PNG\r\n\x1A\n"sv, {}, "image/png"},
    {"\xFF\xD8\xFF"sv, {}, "image/jpeg"},
};

// The literals are split before "AIFF" and "AVI " because "A" is a hex digit and would otherwise
// be read as part of the \x00 escape. The zero mask bytes skip the chunk size.
const Pattern audioVideoPatterns[] = {
    {".snd", {}, "audio/basic"},
    {"FORM\x00\x00\x00\x00"
     "AIFF"sv,
     "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "audio/aiff"},
    {"ID3", {}, "audio/mpeg"},
    {"OggS\x00"sv, {}, "application/ogg"},
    {"MThd\x00\x00\x00\x06"sv, {}, "audio/midi"},
    {"RIFF\x00\x00\x00\x00"
     "AVI "sv,
     "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "video/avi"},
    {"RIFF\x00\x00\x00\x00WAVE"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv,
     "audio/wave"},
};

const Pattern archivePatterns[] = {
    {"\x1F\x8B\x08"sv, {}, "application/x-gzip"},
    {"PK\x03\x04"sv, {}, "application/zip"},
    {"Rar!\x1A\x07\x00"sv, {}, "application/x-rar-compressed"},
};

unsigned char maskByte(const Pattern& p, std::size_t i) {
  if (!p.mask.empty()) return static_cast<unsigned char>(p.mask[i]);
  unsigned char c = static_cast<unsigned char>(p.bytes[i]);
  return p.letterCase && c >= 'A' && c <= 'Z' ? 0xDF : 0xFF;
}

// For "  <html>" against "<HTML", two spaces are skipped, "h" & 0xDF is "H", and the byte at index
// 7 is ">", so it matches. A tag cut off right at the end of the input does not.
bool matches(const Pattern& p, std::string_view input) {
  std::size_t s = 0;
  if (p.skipWhitespace) {
    while (s < input.size() && isWhitespaceByte(static_cast<unsigned char>(input[s]))) ++s;
  }
  if (input.size() - s < p.bytes.size()) return false;
  for (std::size_t i = 0; i < p.bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(input[s + i]) & maskByte(p, i);
    if (c != static_cast<unsigned char>(p.bytes[i])) return false;
  }
  if (!p.tagEnd) return true;
  std::size_t end = s + p.bytes.size();
  return end < input.size() && (input[end] == ' ' || input[end] == '>');
}

template <std::size_t N>
std::string_view firstMatch(const Pattern (&patterns)[N], std::string_view input) {
  for (const auto& p : patterns) {
    if (matches(p, input)) return p.mediaType;
  }
  return {};
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t out = 0;
  for (std::size_t i = 0; i < 4; ++i) out = (out << 8) | static_cast<unsigned char>(bytes[at + i]);
  return out;
}

bool isMp4(std::string_view s) {
  if (s.size() < 12) return false;
  std::uint32_t boxSize = bigEndian32(s, 0);
  // The ftyp box must lie whole within the sniffed bytes; a longer box is not recognised.
  if (s.size() < boxSize || boxSize % 4 != 0) return false;
  if (s.substr(4, 4) != "ftyp") return false;
  if (s.substr(8, 3) == "mp4") return true;
  // Offsets 12 to 15 hold the minor version and are skipped; compatible brands follow four bytes
  // apart, at 16 and 20 for a box of 24. Three letters are compared, so mp41 and mp42 both count.
  for (std::size_t read = 16; read < boxSize; read += 4) {
    if (s.substr(read, 3) == "mp4") return true;
  }
  return false;
}

// Size in bytes of the EBML variable-length integer starting at `index`.
std::size_t vintSize(std::string_view s, std::size_t index) {
  // The first byte's leading zero bits give the length: 0x84 is 1, 0x40 is 2, and 0x00 reaches the
  // limit of 8.
  unsigned mask = 128;
  std::size_t size = 1;
  while (size < 8 && index < s.size()) {
    if ((static_cast<unsigned char>(s[index]) & mask) != 0) break;
    mask >>= 1;
    ++size;
  }
  return size;
}

// Zero or more 0x00 bytes at `offset`, then `pattern`.
bool matchesPadded(std::string_view s, std::size_t offset, std::string_view pattern) {
  while (offset < s.size() && s[offset] == '\0') ++offset;
  return s.substr(offset, pattern.size()) == pattern;
}

bool isWebm(std::string_view s) {
  if (s.size() < 4 || s.substr(0, 4) != "\x1A\x45\xDF\xA3"sv) return false;
  for (std::size_t iter = 4; iter < s.size() && iter < 38; ++iter) {
    // Looks for the DocType element's ID; in 42 82 84 77 65 62 6D the size field 0x84 is one byte
    // long, so the comparison starts at 77, the "w".
    if (iter + 1 >= s.size() || s.substr(iter, 2) != "\x42\x82"sv) continue;
    iter += 2;
    if (iter >= s.size()) return false;
    iter += vintSize(s, iter);
    if (iter + 4 >= s.size()) return false;
    if (matchesPadded(s, iter, "webm")) return true;
  }
  return false;
}

}  // namespace

std::string mediaTypeForExtension(std::string_view lowerExtension) {
  for (const auto& row : extensionTypes) {
    if (row.extension == lowerExtension) return std::string(row.mediaType);
  }
  return {};
}

std::string sniffMediaType(std::string_view header) {
  header = header.substr(0, std::min(header.size(), sniffLength));
  for (std::string_view type :
       {firstMatch(scriptablePatterns, header), firstMatch(textPatterns, header),
        firstMatch(imagePatterns, header)}) {
    if (!type.empty()) return std::string(type);
  }
  if (auto type = firstMatch(audioVideoPatterns, header); !type.empty()) return std::string(type);
  if (isMp4(header)) return "video/mp4";
  if (isWebm(header)) return "video/webm";
  if (auto type = firstMatch(archivePatterns, header); !type.empty()) return std::string(type);
  // Empty input has no binary byte and so becomes text/plain.
  bool binary = std::any_of(header.begin(), header.end(),
                            [](char c) { return isBinaryDataByte(static_cast<unsigned char>(c)); });
  return binary ? "application/octet-stream" : "text/plain";
}

std::string detectMediaType(const std::filesystem::path& file) {
  if (auto byExtension = mediaTypeForExtension(lowerExtension(file)); !byExtension.empty()) {
    return byExtension;
  }
  auto header = readFileHead(file, sniffLength);
  // A file that cannot be read gets the generic type instead of an error.
  if (!header.ok()) return "application/octet-stream";
  return sniffMediaType(header.value());
}

// Also true for types such as image/svg+xml and image/heic, which decodeThumbnail does not decode.
bool isImageMediaType(std::string_view mimeType) { return mimeType.starts_with("image/"); }

}  // namespace tb
