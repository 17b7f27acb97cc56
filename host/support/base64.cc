/*
 * Converts bytes to Base64 text and back. Encoding works on three bytes at a time and pads the
 * rest. The three decoding functions share one Decoder and differ only in their DecodeRules. Its
 * run calls decodeGroup until the input ends or a partial group sets finished_, and emit turns the
 * symbols of a group into bytes.
 */
#include "support/base64.h"

#include <array>
#include <cstdint>

namespace tb {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> makeDecodeMap() {
  std::array<std::uint8_t, 256> map{};
  for (auto& v : map) v = kInvalid;
  // Symbol values stay within 0 to 63, so kInvalid cannot collide with one. The unsigned cast
  // keeps the index from going negative.
  for (std::uint8_t i = 0; i < 64; ++i) map[static_cast<unsigned char>(kAlphabet[i])] = i;
  return map;
}
constexpr auto kDecodeMap = makeDecodeMap();

struct DecodeRules {
  bool padded;
  bool skipLineBreaks;
  bool strictBits;  // the unused bits of a final partial group must be zero
};

Error corruptInput(std::size_t offset) {
  return Error{"illegal base64 data at input byte " + std::to_string(offset)};
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// Decodes groups of four symbols. Error offsets match the usual decoder convention: the
// offending byte, or for non-zero padding bits the position just after the last data symbol
// counted back from the end of the group.
class Decoder {
 public:
  Decoder(std::string_view src, DecodeRules rules) : src_(src), rules_(rules) {}

  Result<std::string> run() {
    std::string out;
    out.reserve(src_.size() / 4 * 3 + 3);
    while (si_ < src_.size()) {
      auto status = decodeGroup(out);
      if (!status.ok()) return status.error();
      if (finished_) break;
    }
    return out;
  }

 private:
  void skipLineBreaks() {
    while (rules_.skipLineBreaks && si_ < src_.size() && isLineBreak(src_[si_])) ++si_;
  }

  Status decodeGroup(std::string& out) {
    std::array<std::uint8_t, 4> symbols{};
    std::size_t count = 4;
    for (std::size_t j = 0; j < 4; ++j) {
      if (si_ == src_.size()) {
        // Reached when skipped line breaks end the text, as in "QUJD\n": no group was begun, so
        // nothing is missing.
        if (j == 0) return okStatus();
        // A single symbol carries six bits, too few for a byte. Two or three may end the text only
        // when padding is not expected.
        if (j == 1 || rules_.padded) return corruptInput(si_ - j);
        count = j;
        finished_ = true;
        break;
      }
      char in = src_[si_++];
      std::uint8_t value = kDecodeMap[static_cast<unsigned char>(in)];
      if (value != kInvalid) {
        symbols[j] = value;
        continue;
      }
      if (rules_.skipLineBreaks && isLineBreak(in)) {
        // Undoes the loop's increment so the break takes no symbol place; at j = 0 the unsigned
        // value wraps and comes back to 0.
        --j;
        continue;
      }
      if (in != '=' || !rules_.padded || j < 2) return corruptInput(si_ - 1);
      // After two symbols a second "=" is required; after three, the one just read suffices.
      if (j == 2) {
        skipLineBreaks();
        if (si_ == src_.size()) return corruptInput(src_.size());
        if (src_[si_] != '=') return corruptInput(si_ - 1);
        ++si_;
      }
      skipLineBreaks();
      // Padding ends the data, so anything after it is an error.
      if (si_ < src_.size()) return corruptInput(si_);
      count = j;
      finished_ = true;
      break;
    }
    return emit(symbols, count, out);
  }

  // Absent symbols are zero, and count symbols give count - 1 bytes. "QUI=" packs to 0x414200 and
  // yields "AB". "QUJ=" packs to 0x414240, whose last byte is not zero, so strict rules refuse it
  // at offset 3.
  Status emit(const std::array<std::uint8_t, 4>& s, std::size_t count, std::string& out) {
    std::uint32_t v = (std::uint32_t{s[0]} << 18) | (std::uint32_t{s[1]} << 12) |
                      (std::uint32_t{s[2]} << 6) | s[3];
    char bytes[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    if (rules_.strictBits) {
      if (count == 3 && bytes[2] != 0) return corruptInput(si_ - 1);
      if (count == 2 && (bytes[1] != 0 || bytes[2] != 0)) return corruptInput(si_ - 2);
    }
    out.append(bytes, count - 1);
    return okStatus();
  }

  std::string_view src_;
  DecodeRules rules_;
  std::size_t si_ = 0;
  bool finished_ = false;
};

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto at = [&](std::size_t k) {
    // Going through unsigned char prevents sign extension, which would set the higher bits of the
    // packed value for bytes from 0x80 up.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 0x3f];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One left-over byte gives two symbols and "==", two give three symbols and "=". "A" is
    // 0x410000 here and becomes "QQ==".
    std::uint32_t v = at(i) << 16;
    if (rest == 2) v |= at(i + 1) << 8;
    out += kAlphabet[(v >> 18) & 0x3f];
    out += kAlphabet[(v >> 12) & 0x3f];
    out += rest == 2 ? kAlphabet[(v >> 6) & 0x3f] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> decodeBase64Padded(std::string_view text) {
  return Decoder(text, {.padded = true, .skipLineBreaks = false, .strictBits = true}).run();
}

Result<std::string> decodeBase64Unpadded(std::string_view text) {
  return Decoder(text, {.padded = false, .skipLineBreaks = false, .strictBits = true}).run();
}

Result<std::string> decodeBase64IgnoringLineBreaks(std::string_view text) {
  return Decoder(text, {.padded = true, .skipLineBreaks = true, .strictBits = false}).run();
}

}  // namespace tb
