/*
 * Judges update addresses by their parsed parts rather than their raw text. parseUrl has libcurl
 * split an address into UrlParts, and the validators and the port and path helpers all start from
 * it. validateHTTPSURL checks an address against a host list, while validateDownloadURLPrefix
 * compares it with a prefix, first scheme, host and port, then path. The path is kept in two
 * forms: escaped for the prefix comparison, decoded for the canonical check.
 */
#include "update/update_url.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <curl/curl.h>

#include "support/clean_path.h"
#include "support/errors.h"
#include "support/text_trim.h"
#include "support/utf8.h"

namespace tb {

namespace {

// The parts of an absolute address, as written (dot elements are kept, nothing decoded
// except `path`).
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // without IPv6 brackets
  std::string port;    // empty when absent
  bool hasUserInfo = false;
  std::string escapedPath;
  std::optional<std::string> path;  // decoded; none when it does not decode
};

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  // An absent part is reported as an error code, which becomes nullopt here; text that was
  // returned belongs to the caller and needs curl_free.
  if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out = text;
  curl_free(text);
  return out;
}

std::optional<UrlParts> parseUrl(std::string_view url) {
  UrlHandle handle(curl_url(), curl_url_cleanup);
  if (!handle) return std::nullopt;
  const std::string text(url);
  // c_str() would end at the first NUL, so libcurl would judge a shorter address than the one the
  // caller holds.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  // CURLU_PATH_AS_IS keeps dot elements, which libcurl would otherwise resolve before
  // canonicalPath could see them. Unknown schemes parse too, and the validators then refuse them
  // by comparing the scheme.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(),
                   CURLU_PATH_AS_IS | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = lowerAscii(part(handle.get(), CURLUPART_SCHEME).value_or(""));
  parts.host = part(handle.get(), CURLUPART_HOST).value_or("");
  if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']') {
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  }
  parts.port = part(handle.get(), CURLUPART_PORT).value_or("");
  parts.hasUserInfo = part(handle.get(), CURLUPART_USER).has_value() ||
                      part(handle.get(), CURLUPART_PASSWORD).has_value();
  parts.escapedPath = part(handle.get(), CURLUPART_PATH).value_or("");
  parts.path = part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
  return parts;
}

std::string portOrDefault(const UrlParts& parts) {
  if (!parts.port.empty()) return parts.port;
  return parts.scheme == "https" ? "443" : "";
}

// A path that did not decode is refused as well.
bool canonicalPath(const std::optional<std::string>& path) {
  if (!path || path->find('\\') != std::string::npos) return false;
  return cleanPath(*path) == *path;
}

}  // namespace

std::vector<std::string> splitAllowedHosts(std::string_view text) {
  std::vector<std::string> hosts;
  std::size_t start = 0;
  // The last entry has no comma, so the end of the text stands in for one. For "a.com, B.com" (12
  // characters) start goes 0, 6, 13 and the loop ends.
  while (start <= text.size()) {
    std::size_t comma = std::min(text.find(',', start), text.size());
    std::string host = lowerAscii(trimSpace(text.substr(start, comma - start)));
    if (!host.empty()) hosts.push_back(std::move(host));
    start = comma + 1;
  }
  return hosts;
}

Status validateHTTPSURL(std::string_view url, const std::vector<std::string>& allowedHosts) {
  std::optional<UrlParts> parts = parseUrl(url);
  if (!parts || parts->scheme != "https" || parts->host.empty() || parts->hasUserInfo) {
    return Error{"更新地址必须是有效的 HTTPS 地址"};
  }
  if (!parts->port.empty() && parts->port != "443") {
    return errorf("update URL port %q is not allowed", parts->port);
  }
  const std::string host = lowerAscii(parts->host);
  // Hosts must match whole, so a subdomain needs its own entry, and an empty list refuses every
  // host.
  for (const std::string& allowed : allowedHosts) {
    if (lowerAscii(trimSpace(allowed)) == host) return okStatus();
  }
  return errorf("更新下载主机 %q 不在允许列表中", host);
}

std::string effectiveURLPort(std::string_view url) {
  std::optional<UrlParts> parts = parseUrl(url);
  return parts ? portOrDefault(*parts) : std::string();
}

std::string escapedURLPath(std::string_view url) {
  std::optional<UrlParts> parts = parseUrl(url);
  return parts ? parts->escapedPath : std::string();
}

Status validateDownloadURLPrefix(std::string_view url, std::string_view prefix) {
  std::optional<UrlParts> download = parseUrl(url);
  if (!download) return Error{"update download URL is invalid"};
  std::optional<UrlParts> base = parseUrl(prefix);
  // The closing slash keeps the match on a folder boundary: "/app" would also accept
  // "/application/x", "/app/" does not.
  if (!base || base->scheme != "https" || base->host.empty() || !base->escapedPath.ends_with('/')) {
    return Error{"compiled update download prefix is invalid"};
  }
  if (download->scheme != base->scheme || lowerAscii(download->host) != lowerAscii(base->host) ||
      portOrDefault(*download) != portOrDefault(*base)) {
    return Error{"update download URL does not match the current brand"};
  }
  // As plain text "/brand/../other/x" starts with "/brand/", so the prefix test alone is not
  // enough. Using the decoded path means "%2e%2e" is judged as "..".
  if (!canonicalPath(download->path)) return Error{"update download URL path is not canonical"};
  // The address must be longer than the prefix, since the prefix itself names no file.
  if (!download->escapedPath.starts_with(base->escapedPath) ||
      download->escapedPath.size() <= base->escapedPath.size()) {
    return Error{"update download URL does not match the current brand path"};
  }
  return okStatus();
}

}  // namespace tb
