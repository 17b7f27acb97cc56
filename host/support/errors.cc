/*
 * Expands printf-like formats into messages and turns texts, numbers and system error numbers into
 * printable form. formatMessage walks the format, takes one argument per verb and lets expandVerb
 * choose the text by verb and argument kind; errorFromFormat adds the retryable flag to the
 * result. Mismatches between format and arguments do not fail but show up as "%!" markers inside
 * the message. Quoting decodes UTF-8 and escapes what a table of code point ranges calls
 * unprintable.
 */
#include "support/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "support/real_text.h"
#include "support/utf8.h"

namespace tb {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Writes exactly `digits` digits, highest first, padding with zeros: 0x7 with two digits gives
// "07". Higher digits that do not fit are dropped.
void appendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += kHexDigits[(value >> shift) & 0xf];
}

// Code points that are not letters, marks, numbers, punctuation, symbols or U+0020:
// controls, format characters, separators, surrogates, private use and noncharacters,
// plus the large unassigned blocks. Sorted, inclusive.
struct Range {
  char32_t first;
  char32_t last;
};
// isPrintable searches this table by bisection, so new ranges must keep the order and must not
// overlap.
constexpr Range kNotPrintable[] = {
    {0x0000, 0x001f},    {0x007f, 0x00a0},   {0x00ad, 0x00ad},   {0x0600, 0x0605},
    {0x061c, 0x061c},    {0x06dd, 0x06dd},   {0x070f, 0x070f},   {0x0890, 0x0891},
    {0x08e2, 0x08e2},    {0x1680, 0x1680},   {0x180e, 0x180e},   {0x2000, 0x200f},
    {0x2028, 0x202f},    {0x205f, 0x206f},   {0x3000, 0x3000},   {0xd800, 0xf8ff},
    {0xfdd0, 0xfdef},    {0xfeff, 0xfeff},   {0xfff0, 0xfffb},   {0xfffe, 0xffff},
    {0x110bd, 0x110bd},  {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3},
    {0x1d173, 0x1d17a},  {0x1fffe, 0x1ffff}, {0x2fffe, 0x2ffff}, {0x323b0, 0xe00ff},
    {0xe01f0, 0x10ffff},
};

// Finds the last range that starts at or before `c` and tests its end. For 0x00ad that is {0x00ad,
// 0x00ad}, so it is not printable; for 0x41 it is {0x0000, 0x001f}, which ends earlier, so it is.
bool isPrintable(char32_t c) {
  auto it = std::upper_bound(std::begin(kNotPrintable), std::end(kNotPrintable), c,
                             [](char32_t v, const Range& r) { return v < r.first; });
  if (it == std::begin(kNotPrintable)) return true;
  --it;
  return c > it->last;
}

// `raw` holds the UTF-8 bytes of `c`, so printable characters are copied without encoding them
// again.
void appendEscapedRune(std::string& out, char32_t c, std::string_view raw) {
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
    return;
  }
  if (isPrintable(c)) {
    out += raw;
    return;
  }
  switch (c) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7f) {
    out += "\\x";
    appendHex(out, c, 2);
  } else if (c < 0x10000) {
    out += "\\u";
    appendHex(out, c, 4);
  } else {
    out += "\\U";
    appendHex(out, c, 8);
  }
}

std::string formatReal(double d) {
  // NaN and the infinities get fixed texts, so formatShortestReal sees finite values only.
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  return formatShortestReal(d, -4, 6, 2);
}

std::string defaultText(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::text:
    case FormatArg::Kind::error: return arg.text();
    case FormatArg::Kind::integer: return std::to_string(arg.integer());
    case FormatArg::Kind::unsignedInteger: return std::to_string(arg.unsignedInteger());
    case FormatArg::Kind::real: return formatReal(arg.real());
    case FormatArg::Kind::boolean: return arg.integer() != 0 ? "true" : "false";
  }
  return {};
}

const char* typeName(FormatArg::Kind kind) {
  switch (kind) {
    case FormatArg::Kind::text: return "string";
    case FormatArg::Kind::error: return "error";
    case FormatArg::Kind::integer: return "int64";
    case FormatArg::Kind::unsignedInteger: return "uint64";
    case FormatArg::Kind::real: return "float64";
    case FormatArg::Kind::boolean: return "bool";
  }
  return "?";
}

// Expands one verb; a verb that does not suit the argument prints "%!x(type=value)".
std::string expandVerb(char verb, const FormatArg& arg) {
  using Kind = FormatArg::Kind;
  // An error argument counts as text, so %s and %q accept it, but %w accepts nothing else than an
  // error.
  bool isText = arg.kind() == Kind::text || arg.kind() == Kind::error;
  bool isInteger = arg.kind() == Kind::integer || arg.kind() == Kind::unsignedInteger;
  switch (verb) {
    case 'v': return defaultText(arg);
    case 's':
      if (isText) return arg.text();
      break;
    case 'q':
      if (isText) return quote(arg.text());
      break;
    case 'd':
      if (isInteger) return defaultText(arg);
      break;
    case 'w':
      if (arg.kind() == Kind::error) return arg.text();
      break;
    default: break;
  }
  // Reached by unknown verbs and by known ones with the wrong kind: %d with the text "abc" gives
  // "%!d(string=abc)".
  return std::string("%!") + verb + "(" + typeName(arg.kind()) + "=" + defaultText(arg) + ")";
}

}  // namespace

std::string formatMessage(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 32);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // A lone '%' at the end has no verb to read, and format[++i] would run past the text.
    if (i + 1 == format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    char verb = format[++i];
    if (verb == '%') {
      out += '%';
    } else if (next >= args.size()) {
      out += std::string("%!") + verb + "(MISSING)";
    } else {
      // `next` moves only when a verb takes an argument; "%%" leaves it alone, so "%d%% of %s"
      // uses arguments 0 and 1.
      out += expandVerb(verb, args[next++]);
    }
  }
  return out;
}

Error errorFromFormat(std::string_view format, const std::vector<FormatArg>& args) {
  Error error{formatMessage(format, args)};
  // Looks at every argument, including surplus ones that the format never printed.
  error.retryable = std::any_of(args.begin(), args.end(),
                                [](const FormatArg& arg) { return arg.retryable(); });
  return error;
}

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(text, i, c);
    // A length of 0 marks invalid UTF-8. One byte is escaped and skipped, and decoding starts
    // again at the next.
    if (length == 0) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(text[i]), 2);
      ++i;
      continue;
    }
    appendEscapedRune(out, c, text.substr(i, length));
    i += length;
  }
  out += '"';
  return out;
}

std::string systemErrorText(int errorNumber) {
  const char* description = strerrordesc_np(errorNumber);
  // strerrordesc_np() returns null for a number it does not know.
  if (description == nullptr) return "errno " + std::to_string(errorNumber);
  std::string text(description);
  // "No such file" → "no such file", but keep acronyms such as "RFS specific error".
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

}  // namespace tb
