/*
 * Turns one parsed request into a complete response, and tells the server beforehand whether the
 * body is needed for that. Control enters through respond(), which checks the Host, picks a branch
 * by path prefix and method, and adds the header common to its answers; the token is checked
 * inside the API and download branches, while assets need none. wantsBody() repeats the API
 * branch's checks without running anything, so the two must change together. The binding script
 * and the altered index page are built once in the constructor, and responses point into them
 * instead of copying.
 */
#include "serve/serve_router.h"

#include "framework/host_binding_script.h"
#include "serve/index_page.h"
#include "support/errors.h"
#include "support/json.h"

namespace tb::serve {

namespace {

constexpr std::string_view kApiPrefix = "/api/";
constexpr std::string_view kJson = "application/json";
constexpr std::string_view kBearer = "bearer";
constexpr std::string_view kDownloadPrefix = "/download/";

// Changes A to Z only, whatever the locale; bytes outside ASCII pass through as they are.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Returns a view into the same characters, empty when the text is all blanks.
std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

RoutedResponse errorResponse(int status, std::string_view message) {
  RoutedResponse response;
  response.status = status;
  response.contentType = kJson;
  response.body = encodeJson(Json{{"error", std::string(message)}});
  return response;
}

RoutedResponse methodNotAllowed(std::string_view allowed) {
  RoutedResponse response = errorResponse(405, "method not allowed");
  response.headers.emplace_back("Allow", allowed);
  return response;
}

// Takes the result by value: a list's answer runs to megabytes, and is moved, not copied.
RoutedResponse fromCallResult(CallResult result) {
  switch (result.status) {
    case CallResult::Outcome::ok: {
      RoutedResponse response;
      response.contentType = kJson;
      response.body = std::move(result.body);
      return response;
    }
    case CallResult::Outcome::failed:
      return errorResponse(422, result.body);
    case CallResult::Outcome::badArguments:
      return errorResponse(400, result.body);
    case CallResult::Outcome::unknownOperation:
      break;
  }
  // Reached through the break for an unknown operation, and by a value outside the enumerators, so
  // each path returns a response.
  return errorResponse(404, result.body);
}

// `body` must outlive the router's responses.
RoutedResponse pageResponse(std::string_view contentType, std::string_view body) {
  RoutedResponse response;
  response.contentType = contentType;
  response.lastingBody = body;
  response.headers.emplace_back("Content-Security-Policy", framework::contentSecurityPolicy());
  return response;
}

void markNoSniff(RoutedResponse& response) {
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
}

// RFC 5987 value characters kept, every other byte as %XX.
std::string percentEncodeFilename(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would make c >> 4 a negative index into kHex. The byte 0xC3
  // gives 12 and 3, hence "%C3"; a UTF-8 "é" becomes "%C3%A9".
  for (unsigned char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

RoutedResponse refusal(int status, std::string_view message) {
  RoutedResponse response = errorResponse(status, message);
  markNoSniff(response);
  return response;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // Unequal lengths are settled here, so the loop may index both texts by one size.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differing bits are gathered and never cleared, so the loop runs to the end even after a
    // mismatch.
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

ServeRouter::ServeRouter(const OperationTable& operations, const framework::AssetTree& assets,
                         std::string token, int port, DownloadShelf* downloads)
    : operations_(operations),
      assets_(assets),
      token_(std::move(token)),
      port_(port),
      index_(assets.find("/index.html")),
      bindingScript_(framework::hostBindingScript(operations.names(false),
                                                  framework::BindingTransport::loopbackHttp)),
      downloads_(downloads) {
  // Without an index the page stays empty and is never served, since respondWithAsset tests index_
  // first.
  if (index_) indexPage_ = withHostBindingTag(index_->bytes);
}

// The port is part of the match: with port 8080, "LOCALHOST:8080" passes, while "localhost" alone
// or another name that resolves to this machine does not.
bool ServeRouter::hostAllowed(const std::optional<std::string_view>& host) const {
  if (!host) return false;
  const std::string port = ":" + std::to_string(port_);
  return equalsIgnoringCase(*host, "127.0.0.1" + port) ||
         equalsIgnoringCase(*host, "localhost" + port);
}

bool ServeRouter::tokenMatches(const std::optional<std::string_view>& authorization) const {
  if (!authorization) return false;
  const std::string_view value = trimSpaces(*authorization);
  // The length test comes first so that value[6] exists. "Bearer  abc" yields "abc"; "Bearerabc"
  // fails for want of a blank, and "Bearer " fails because trimming leaves just the scheme.
  if (value.size() <= kBearer.size() ||
      !equalsIgnoringCase(value.substr(0, kBearer.size()), kBearer) ||
      (value[kBearer.size()] != ' ' && value[kBearer.size()] != '\t')) {
    return false;
  }
  return constantTimeEquals(trimSpaces(value.substr(kBearer.size())), token_);
}

RoutedResponse ServeRouter::respond(const RoutedRequest& request) const {
  RoutedResponse response;
  if (!hostAllowed(request.host)) {
    response = errorResponse(
        403, "this server only answers requests addressed to 127.0.0.1:" + std::to_string(port_) +
                 " or localhost:" + std::to_string(port_));
  } else if (request.path.starts_with(kApiPrefix)) {
    response = request.method == "POST" ? respondToApi(request) : methodNotAllowed("POST");
  } else if (downloads_ != nullptr && request.path.starts_with(kDownloadPrefix)) {
    // Without a shelf this branch is skipped, and a download path is treated like an asset path.
    response = request.method == "POST" ? respondWithDownload(request) : methodNotAllowed("POST");
  } else if (request.method == "GET" || request.method == "HEAD") {
    response = respondWithAsset(request);
  } else {
    response = methodNotAllowed("GET, HEAD");
  }
  markNoSniff(response);
  return response;
}

// Must accept whatever respondToApi would pass to an operation. If this returned false for such a
// request, the server would call respond() with the head alone and the operation would run on an
// empty body.
bool ServeRouter::wantsBody(const RoutedRequest& head) const {
  if (!hostAllowed(head.host) || !head.path.starts_with(kApiPrefix) || head.method != "POST" ||
      !tokenMatches(head.authorization)) {
    return false;
  }
  const std::string_view name = head.path.substr(kApiPrefix.size());
  return operations_.contains(name) && !operations_.needsWindow(name);
}

RoutedResponse ServeRouter::respondToApi(const RoutedRequest& request) const {
  RoutedResponse response;
  const std::string_view name = request.path.substr(kApiPrefix.size());
  // Tested before the name, so a caller without the token cannot learn which operations exist.
  if (!tokenMatches(request.authorization)) {
    response = errorResponse(401, "missing or wrong token");
    response.headers.emplace_back("WWW-Authenticate", "Bearer");
  } else if (!operations_.contains(name)) {
    response = errorResponse(404, errorf("unknown operation %q", name).message);
  } else if (operations_.needsWindow(name)) {
    response =
        errorResponse(404, errorf("the operation %q needs the desktop window", name).message);
  } else {
    response = fromCallResult(operations_.call(name, request.body));
  }
  // Added after the branches, so refusals carry it as well as results.
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

RoutedResponse ServeRouter::respondWithDownload(const RoutedRequest& request) const {
  RoutedResponse response;
  if (!tokenMatches(request.authorization)) {
    response = errorResponse(401, "missing or wrong token");
    response.headers.emplace_back("WWW-Authenticate", "Bearer");
    return response;
  }
  // Taking uses up the id, so it must follow the token check: a request with a wrong token leaves
  // the file on the shelf for the rightful one.
  std::optional<DownloadShelf::Item> item =
      downloads_->take(std::string(request.path.substr(kDownloadPrefix.size())));
  if (!item) return errorResponse(404, "download not found");
  response.contentType = item->contentType;
  response.fileBody = item->path;
  // The extended filename* form carries names outside ASCII; encoding also keeps quotes,
  // semicolons and line breaks out of the header.
  response.headers.emplace_back("Content-Disposition",
                                "attachment; filename*=UTF-8''" + percentEncodeFilename(item->fileName));
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

RoutedResponse ServeRouter::respondWithAsset(const RoutedRequest& request) const {
  if (request.path == kHostBindingPath) {
    RoutedResponse response = pageResponse("text/javascript; charset=utf-8", bindingScript_);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
  }
  const std::optional<framework::Asset> asset = assets_.find(request.target);
  if (!asset) return errorResponse(404, "not found");
  // Compares the address and size of the bytes, not the path, so whichever target the tree
  // resolves to the index gets the page with the binding tag.
  if (index_ && asset->bytes.data() == index_->bytes.data() &&
      asset->bytes.size() == index_->bytes.size()) {
    RoutedResponse response = pageResponse(asset->contentType, indexPage_);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
  }
  // Points straight at the tree's bytes, which is why the tree must outlive the responses too.
  return pageResponse(asset->contentType, asset->bytes);
}

}  // namespace tb::serve
