#pragma once
// The interface's start page as serve mode sends it: with the host binding script loaded
// before any of the page's own scripts.
// Thread safety: pure functions.

#include <string>
#include <string_view>

namespace tb::serve {

inline constexpr std::string_view kHostBindingPath = "/host-binding.js";

// `html` with <script src="/host-binding.js"></script> right before its first "<script"
// tag (any letter case); before "</head>" when it has no script, else at its end.
std::string withHostBindingTag(std::string_view html);

}  // namespace tb::serve
