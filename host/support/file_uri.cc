/*
 * Builds a file URI byte by byte, so a character of several UTF-8 bytes becomes several escapes.
 */
#include "support/file_uri.h"

namespace tb {

namespace {

bool keptInUri(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string fileUri(const std::string& absolutePath) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : absolutePath) {
    if (keptInUri(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      // A space (0x20) splits into 2 and 0 and gives "%20".
      out += {'%', hex[c >> 4], hex[c & 0x0F]};
    }
  }
  return out;
}

}  // namespace tb
