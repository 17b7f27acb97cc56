/*
 * Checks ids by walking them one code point at a time and reporting the first rule broken. The
 * other two functions build on that answer, where an empty text means no problem.
 */
#include "support/record_id.h"

#include "support/errors.h"
#include "support/utf8.h"

namespace tb {

std::string_view recordIdProblem(std::string_view id) {
  if (id.empty()) return "is empty";
  if (id.size() > kMaxRecordIdBytes) return "is longer than 255 bytes";
  if (id == "." || id == "..") return "is \".\" or \"..\"";
  for (std::size_t i = 0; i < id.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(id, i, c);
    if (length == 0) return "is not valid UTF-8";
    // Tested on the decoded code point, so U+0085, stored as the two bytes C2 85, is judged as one
    // character.
    if (isControlCharacter(c)) return "contains a control character";
    if (c == '/' || c == '\\') return "contains a slash or backslash";
    i += length;
  }
  return {};
}

bool isValidRecordId(std::string_view id) { return recordIdProblem(id).empty(); }

Status refuseInvalidRecordId(std::string_view id, std::string_view what) {
  // Must come first, since recordIdProblem() reports an empty id as a problem.
  if (id.empty()) return okStatus();
  std::string_view problem = recordIdProblem(id);
  if (problem.empty()) return okStatus();
  return errorf("invalid %s: %s", what, problem);
}

}  // namespace tb
