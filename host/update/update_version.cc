/*
 * Parses three-part version numbers strictly and compares them as numbers, not as text.
 * parseVersion checks the form of each part before converting any, and compareVersions parses both
 * sides, returning the left one's error first.
 */
#include "update/update_version.h"

#include <charconv>
#include <string>
#include <vector>

#include "support/errors.h"
#include "support/text_trim.h"

namespace tb {

namespace {

// One number of the version: "0" or a digit 1-9 followed by digits.
bool wellFormedNumber(std::string_view part) {
  // "0" passes, "01" does not, so a number has just one spelling.
  if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::vector<std::string_view> splitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot; (dot = text.find('.', start)) != std::string_view::npos; start = dot + 1) {
    parts.push_back(text.substr(start, dot - start));
  }
  // An empty tail is kept: "1.2." gives "1", "2" and "", which then fails as a number.
  parts.push_back(text.substr(start));
  return parts;
}

// Compares instead of subtracting, because an unsigned difference would wrap around.
int compareNumbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

Result<Version> parseVersion(std::string_view text) {
  const std::vector<std::string_view> parts = splitDots(trimSpace(text));
  if (parts.size() != 3) return errorf("版本号 %q 不是 x.y.z 格式", text);
  for (std::string_view part : parts) {
    if (!wellFormedNumber(part)) return errorf("版本号 %q 不是 x.y.z 格式", text);
  }
  std::uint64_t numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto [end, code] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), numbers[i]);
    // The parts hold only digits by now, so the one failure left is overflow, from
    // 18446744073709551616 upwards.
    if (code != std::errc()) {
      return errorf("解析版本号 %q: %w", text, errorf("number %q is out of range", parts[i]));
    }
  }
  return Version{numbers[0], numbers[1], numbers[2]};
}

Result<int> compareVersions(std::string_view a, std::string_view b) {
  Result<Version> left = parseVersion(a);
  if (!left.ok()) return left.error();
  Result<Version> right = parseVersion(b);
  if (!right.ok()) return right.error();
  // The first difference decides: for 1.10.0 and 1.9.9 the majors tie, then 10 > 9 gives 1.
  if (int c = compareNumbers(left->major, right->major)) return c;
  if (int c = compareNumbers(left->minor, right->minor)) return c;
  return compareNumbers(left->patch, right->patch);
}

}  // namespace tb
