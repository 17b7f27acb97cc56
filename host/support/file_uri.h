#pragma once
// File URIs of local paths. Thread safety: pure function.

#include <string>

namespace tb {

// "file://" and the path with every byte other than ASCII letters, digits, "-._~" and "/"
// percent-encoded.
std::string fileUri(const std::string& absolutePath);

}  // namespace tb
