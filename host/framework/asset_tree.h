#pragma once
// The built interface, embedded in the executable as one packed blob, and the rules for
// serving it (content types and security headers).
// Thread safety: immutable after construction; safe from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace tb::framework {

struct Asset {
  std::string_view bytes;        // points into the blob; lives as long as the tree
  std::string_view contentType;  // e.g. "text/html; charset=utf-8"
};

class AssetTree {
 public:
  // Reads the packed format written by tools/pack_assets. The blob must outlive the tree.
  static Result<AssetTree> fromPack(std::string_view blob);

  // Looks up a request path such as "/", "/index.html" or "/assets/index-abc.js" (query
  // and fragment ignored, percent-escapes decoded). "/" serves "/index.html". nullopt when
  // there is no such file or the path tries to leave the tree.
  std::optional<Asset> find(std::string_view requestPath) const;

  std::vector<std::string> paths() const;

 private:
  std::map<std::string, Asset, std::less<>> files_;
};

// Content type by file extension, with charset for text types;
// "application/octet-stream" when unknown.
std::string_view contentTypeForPath(std::string_view path);

// The Content-Security-Policy sent with every asset: only the app's own origin, data: and
// blob: images, no remote content.
std::string contentSecurityPolicy();

}  // namespace tb::framework
