#pragma once
// JSON text with every character outside ASCII written as a \u escape (two, a surrogate pair,
// beyond U+FFFF): the same value, which a browser decodes and parses several times faster
// than text with Chinese in it; for a list of megabytes that is most of what reading it
// costs the page. Text that is not valid UTF-8 is returned as it came, to be read as before.
// Thread safety: a pure function.

#include <string>

namespace tb::serve {

std::string asciiJson(std::string json);

}  // namespace tb::serve
