#pragma once
// What serve mode answers to one HTTP request, apart from any server library: the checks
// in their fixed order (Host, method and path, token, operation, body) and the responses.
// All checks but the last need only the request's head, so a server can answer everything
// else before it reads a byte of the body (see wantsBody).
// Thread safety: immutable after construction; respond() may run on many threads at once
// (the operations' handlers must allow that, as OperationTable requires).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/asset_tree.h"
#include "framework/operation_table.h"
#include "serve/download_shelf.h"

namespace tb::serve {

struct RoutedRequest {
  std::string_view method;
  std::string_view path;                 // percent-decoded, without the query
  std::string_view target;               // as sent on the request line; assets are looked up by it
  std::optional<std::string_view> host;  // nullopt: absent or repeated
  std::optional<std::string_view> authorization;  // nullopt: absent
  std::string_view body;
};

struct RoutedResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  // Sent instead of `body` when set: bytes that outlive every response (the embedded
  // interface, the router's own pages), so that a large font is never copied per request.
  std::optional<std::string_view> lastingBody;
  // Sent instead of either when set: a file handed over with the response, removed from the
  // disk once the response has it open.
  std::optional<std::filesystem::path> fileBody;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type

  std::string_view content() const { return lastingBody ? *lastingBody : body; }
};

class ServeRouter {
 public:
  // `operations` and `assets` must outlive the router. `port` is the one the server listens
  // on: the only one a Host header may name.
  // `downloads`, when given, answers "POST /download/{id}" (token required) with the file
  // put there under that id, once.
  ServeRouter(const OperationTable& operations, const framework::AssetTree& assets,
              std::string token, int port, DownloadShelf* downloads = nullptr);

  RoutedResponse respond(const RoutedRequest& request) const;

  // Whether respond() would read the body of a request with this head (its body ignored):
  // only a POST of a known operation with the right Host and token. Every other request
  // can be answered from its head alone.
  bool wantsBody(const RoutedRequest& head) const;

 private:
  bool hostAllowed(const std::optional<std::string_view>& host) const;
  bool tokenMatches(const std::optional<std::string_view>& authorization) const;
  RoutedResponse respondToApi(const RoutedRequest& request) const;
  RoutedResponse respondWithAsset(const RoutedRequest& request) const;
  RoutedResponse respondWithDownload(const RoutedRequest& request) const;

  const OperationTable& operations_;
  const framework::AssetTree& assets_;
  std::string token_;
  int port_;
  std::optional<framework::Asset> index_;
  std::string indexPage_;
  std::string bindingScript_;
  DownloadShelf* downloads_;
};

// A refusal made by the server itself, such as 413 for a body over its limit, in the same
// form as the router's own: {"error": message} with the headers every answer carries.
RoutedResponse refusal(int status, std::string_view message);

// Equal texts, in a time that does not depend on where they first differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tb::serve
