// extract_ttc_face COLLECTION INDEX OUTPUT [POSTSCRIPT_NAME]
// Writes face INDEX of an OpenType collection (.ttc) as a standalone OpenType file: the face's
// tables copied, laid out again on 4-byte boundaries, with fresh table checksums and
// head.checkSumAdjustment. Prints the face's family and PostScript names; with
// POSTSCRIPT_NAME, fails unless the face carries that name, so a reordered collection cannot
// silently ship the wrong script.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "support/errors.h"

namespace {

using tb::errorf;
using tb::Result;
using tb::Status;

// Runs in one line from main's argument checks to extract, which loads the collection, has
// readFace list one face's tables, prints and checks the names, and only then has writeFont build
// the output. The tables are views into the loaded collection, so that string must outlive the
// Face. Offsets taken from the input go through Reader, which turns a position outside the buffer
// into an error. Errors travel back as results to main, which exits with 1, or with 2 for bad
// arguments, and the output is written only after the other steps succeed.
constexpr std::uint32_t tagOf(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr std::uint32_t kCollectionTag = tagOf("ttcf");
constexpr std::uint32_t kHeadTag = tagOf("head");
constexpr std::uint32_t kNameTag = tagOf("name");
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr std::size_t kSfntHeaderSize = 12;
constexpr std::size_t kTableRecordSize = 16;
constexpr std::size_t kHeadAdjustmentOffset = 8;

// Big-endian reads that refuse to leave the buffer.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  Result<std::uint32_t> u32(std::size_t at) const { return read(at, 4); }
  Result<std::uint32_t> u16(std::size_t at) const { return read(at, 2); }
  Result<std::string_view> slice(std::size_t at, std::size_t length) const {
    // Compares by subtraction because `at + length` could overflow. In a 100-byte buffer, 8 bytes
    // at 96 are refused since only 4 remain, while 0 bytes at 100 give an empty view.
    if (at > bytes_.size() || length > bytes_.size() - at) {
      return errorf("%d bytes at offset %d lie outside the file", length, at);
    }
    return bytes_.substr(at, length);
  }

 private:
  Result<std::uint32_t> read(std::size_t at, std::size_t width) const {
    Result<std::string_view> bytes = slice(at, width);
    if (!bytes) return bytes.error();
    std::uint32_t value = 0;
    // Without the cast, a byte of 0x80 or more could be negative as a char and set all the higher
    // bits. The bytes 01 F4 give 500.
    for (char c : *bytes) value = value << 8 | static_cast<unsigned char>(c);
    return value;
  }

  std::string_view bytes_;
};

// Overwrites four bytes in place, so the caller must make sure they already exist.
void putU32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

void appendU32(std::string& out, std::uint32_t value) {
  out.append(4, '\0');
  putU32(out, out.size() - 4, value);
}

void appendU16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 8 & 0xff);
  out += static_cast<char>(value & 0xff);
}

// The OpenType checksum: the sum of big-endian 32-bit words, the tail padded with zeros.
std::uint32_t checksum(std::string_view bytes) {
  // The sum wraps modulo 2^32, as the format defines it. Five bytes make two words, the second
  // being the last byte followed by three zeros.
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const unsigned char byte = at + i < bytes.size() ? bytes[at + i] : 0;
      word = word << 8 | byte;
    }
    sum += word;
  }
  return sum;
}

struct Table {
  std::uint32_t tag;
  std::string_view bytes;
};

struct Face {
  std::uint32_t sfntVersion;
  std::vector<Table> tables;
};

Result<Face> readFace(std::string_view collection, std::uint32_t index) {
  const Reader in(collection);
  // The face count sits at byte 8 and the list of 4-byte face offsets begins at 12, so face 2
  // finds its offset at byte 20.
  Result<std::uint32_t> tag = in.u32(0), faces = in.u32(8);
  if (!tag || *tag != kCollectionTag) return errorf("not an OpenType collection");
  if (!faces) return faces.error();
  if (index >= *faces) return errorf("face %d requested, the collection has %d", index, *faces);
  Result<std::uint32_t> faceOffset = in.u32(12 + 4 * std::size_t{index});
  if (!faceOffset) return faceOffset.error();
  Result<std::uint32_t> version = in.u32(*faceOffset), count = in.u16(*faceOffset + 4);
  if (!version) return version.error();
  if (!count) return count.error();

  Face face{*version, {}};
  for (std::uint32_t i = 0; i < *count; ++i) {
    // With a face at offset 32, the record of table 1 starts at 32 + 12 + 16 = 60. The stored
    // checksum at record + 4 is not read, since writeFont computes its own.
    const std::size_t record = *faceOffset + kSfntHeaderSize + i * kTableRecordSize;
    Result<std::uint32_t> tableTag = in.u32(record), offset = in.u32(record + 8),
                          length = in.u32(record + 12);
    if (!tableTag || !offset || !length) return errorf("table record %d is truncated", i);
    // Table offsets count from the start of the collection, not of the face, which lets several
    // faces share one table.
    Result<std::string_view> bytes = in.slice(*offset, *length);
    if (!bytes) return errorf("table %d: %w", i, bytes.error());
    face.tables.push_back({*tableTag, *bytes});
  }
  return face;
}

// The standalone font: header, table records in the collection's (tag) order, then the
// tables, each starting on a 4-byte boundary.
Result<std::string> writeFont(const Face& face) {
  const std::uint32_t count = static_cast<std::uint32_t>(face.tables.size());
  // Finds the largest power of two that is not above the table count. For 10 tables the selector
  // is 3, the search range 8 * 16 = 128 and the remaining shift 160 - 128 = 32.
  std::uint32_t entrySelector = 0;
  while ((2u << entrySelector) <= count) ++entrySelector;
  const std::uint32_t searchRange = (1u << entrySelector) * kTableRecordSize;

  std::string out;
  appendU32(out, face.sfntVersion);
  appendU16(out, count);
  appendU16(out, searchRange);
  appendU16(out, entrySelector);
  appendU16(out, count * kTableRecordSize - searchRange);

  std::string data;
  std::size_t headAt = std::string::npos;
  // Records go to `out` while table bytes gather in `data`, so offsets are computed from where
  // `data` will later be joined. With 10 tables that is byte 172. This start is a multiple of 4,
  // so padding `data` alone aligns the tables in the file.
  const std::size_t dataStart = kSfntHeaderSize + count * kTableRecordSize;
  for (const Table& table : face.tables) {
    std::string bytes(table.bytes);
    if (table.tag == kHeadTag) {
      if (bytes.size() < kHeadAdjustmentOffset + 4) return errorf("the head table is too short");
      // The adjustment must be zero both for the head table's own checksum and for the sum over
      // the whole font below.
      putU32(bytes, kHeadAdjustmentOffset, 0);
      headAt = dataStart + data.size();
    }
    appendU32(out, table.tag);
    appendU32(out, checksum(bytes));
    appendU32(out, static_cast<std::uint32_t>(dataStart + data.size()));
    appendU32(out, static_cast<std::uint32_t>(bytes.size()));
    data += bytes;
    // A 5-byte table gets three zeros and an 8-byte one none. The record above holds the length
    // without padding.
    data.append((4 - data.size() % 4) % 4, '\0');
  }
  if (headAt == std::string::npos) return errorf("the face has no head table");
  out += data;
  // Comes last because the sum covers header, records and tables. The field is still zero and lies
  // on a 4-byte boundary, so filling it makes the whole font sum to the magic value.
  putU32(out, headAt + kHeadAdjustmentOffset, kChecksumMagic - checksum(out));
  return out;
}

// UTF-16BE to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16BigEndianToUtf8(std::string_view bytes) {
  std::vector<std::uint32_t> units;
  // A trailing odd byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<unsigned char>(bytes[i]) << 8 |
                    static_cast<unsigned char>(bytes[i + 1]));
  }
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair and skips its second half: D83D DE00 becomes 0x10000 + 0xF400 +
      // 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The English (Windows, US English) text of name `nameId`, or "" when the face has none.
Result<std::string> englishName(const Face& face, std::uint32_t nameId) {
  constexpr std::uint32_t kWindowsPlatform = 3, kUsEnglish = 0x409;
  for (const Table& table : face.tables) {
    if (table.tag != kNameTag) continue;
    const Reader in(table.bytes);
    Result<std::uint32_t> count = in.u16(2), storage = in.u16(4);
    if (!count || !storage) return errorf("the name table is truncated");
    for (std::uint32_t i = 0; i < *count; ++i) {
      // Records of 12 bytes follow a 6-byte header, so record 2 starts at byte 30.
      const std::size_t at = 6 + 12 * std::size_t{i};
      Result<std::uint32_t> platform = in.u16(at), language = in.u16(at + 4), id = in.u16(at + 6),
                            length = in.u16(at + 8), offset = in.u16(at + 10);
      if (!platform || !language || !id || !length || !offset) {
        return errorf("name record %d is truncated", i);
      }
      if (*platform != kWindowsPlatform || *language != kUsEnglish || *id != nameId) continue;
      // Text offsets count from the name table's storage area. The first matching record wins.
      Result<std::string_view> text = in.slice(*storage + std::size_t{*offset}, *length);
      if (!text) return errorf("name record %d: %w", i, text.error());
      return utf16BigEndianToUtf8(*text);
    }
  }
  // A missing name is not an error here, but extract then fails if a PostScript name was demanded.
  return std::string();
}

Status extract(const std::string& collectionPath, std::uint32_t index,
               const std::string& outputPath, std::string_view expectedName) {
  Result<std::string> collection = tb::tools::readWholeFile(collectionPath);
  if (!collection) return collection.error();
  Result<Face> face = readFace(*collection, index);
  if (!face) return errorf("read %q: %w", collectionPath, face.error());
  // Name 1 is the family and name 6 the PostScript name.
  Result<std::string> family = englishName(*face, 1), postscript = englishName(*face, 6);
  if (!family) return family.error();
  if (!postscript) return postscript.error();
  // Printed before the comparison, so a mismatch still shows which face was found.
  std::printf("face %u: family %s, PostScript name %s\n", index, tb::quote(*family).c_str(),
              tb::quote(*postscript).c_str());
  if (!expectedName.empty() && *postscript != expectedName) {
    return errorf("face %d is %q, not %q", index, *postscript, expectedName);
  }
  Result<std::string> font = writeFont(*face);
  if (!font) return font.error();
  return tb::tools::writeFileIfChanged(outputPath, *font);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: extract_ttc_face COLLECTION INDEX OUTPUT [POSTSCRIPT_NAME]\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long index = std::strtoul(argv[2], &end, 10);
  // Empty text needs its own test, since strtoul then leaves `end` on the terminator just as after
  // a full number. "12x" stops at the x, and "-1" wraps to a huge value that the upper limit
  // refuses.
  if (*argv[2] == '\0' || *end != '\0' || index > 0xffff) {
    std::fprintf(stderr, "extract_ttc_face: invalid face index %s\n", argv[2]);
    return 2;
  }
  Status done =
      extract(argv[1], static_cast<std::uint32_t>(index), argv[3], argc == 5 ? argv[4] : "");
  if (!done) {
    std::fprintf(stderr, "extract_ttc_face: %s\n", done.error().message.c_str());
    return 1;
  }
  return 0;
}
