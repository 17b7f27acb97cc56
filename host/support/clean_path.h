#pragma once
// Lexical clean-up of "/"-separated paths: repeated separators, "." elements and ".."
// elements that follow a real element are removed; ".." at the root is dropped; a trailing
// separator goes (except for the root itself); an empty result becomes ".".
// Nothing touches the file system. Thread safety: pure functions.

#include <string>
#include <string_view>

namespace tb {

std::string cleanPath(std::string_view path);

}  // namespace tb
