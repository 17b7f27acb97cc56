#pragma once
// Which addresses the self-update may talk to: HTTPS on port 443 to allowed hosts, and
// downloads only below the brand's download prefix. Thread safety: pure functions.

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace tb {

// Errors: "更新地址必须是有效的 HTTPS 地址", "update URL port %q is not allowed",
// "更新下载主机 %q 不在允许列表中".
Status validateHTTPSURL(std::string_view url, const std::vector<std::string>& allowedHosts);
// Errors: "update download URL is invalid", "compiled update download prefix is invalid",
// "update download URL does not match the current brand", "update download URL path is not
// canonical", "update download URL does not match the current brand path".
Status validateDownloadURLPrefix(std::string_view url, std::string_view prefix);
// The explicit port; else "443" for https; else empty (also for an address that does not parse).
std::string effectiveURLPort(std::string_view url);
// The escaped path of an absolute address; empty when it does not parse.
std::string escapedURLPath(std::string_view url);
// Comma-separated host names, each trimmed and lower-cased, empty entries dropped.
std::vector<std::string> splitAllowedHosts(std::string_view text);

}  // namespace tb
