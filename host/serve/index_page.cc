/*
 * Inserts the host binding script tag into a page by plain text search, without parsing the HTML.
 * The rest of the text is copied unchanged.
 */
#include "serve/index_page.h"

#include <algorithm>

namespace tb::serve {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is lowered, so the needle must already be lower case or it never matches.
std::size_t findIgnoringCase(std::string_view text, std::string_view lowerNeedle) {
  const auto it = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                              [](char a, char b) { return asciiLower(a) == b; });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

}  // namespace

std::string withHostBindingTag(std::string_view html) {
  const std::string tag = "<script src=\"" + std::string(kHostBindingPath) + "\"></script>";
  std::size_t at = findIgnoringCase(html, "<script");
  // Each fallback runs only when the search before it found nothing; an empty page yields just the
  // tag.
  if (at == std::string_view::npos) at = findIgnoringCase(html, "</head");
  if (at == std::string_view::npos) at = html.size();
  std::string out;
  out.reserve(html.size() + tag.size());
  out.append(html.substr(0, at)).append(tag).append(html.substr(at));
  return out;
}

}  // namespace tb::serve
