/*
 * Answers request paths from a map built once out of a packed blob. fromPack lets readPack check
 * the blob, then stores each path with a view of its bytes and a content type chosen by extension.
 * find reduces a request to the same path form before looking it up, so no lookup touches the file
 * system.
 */
#include "framework/asset_tree.h"

#include "framework/asset_pack.h"
#include "support/errors.h"
#include "support/percent_decoding.h"

namespace tb::framework {

namespace {

std::string lowerCaseExtension(std::string_view path) {
  // Cutting at the last slash first keeps a dot in a folder name from counting: "/v1.2/LICENSE"
  // has no extension, while "/img/LOGO.PNG" gives "png".
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

constexpr ContentType kContentTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"map", "application/json; charset=utf-8"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml; charset=utf-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"otf", "font/otf"},
    {"ttf", "font/ttf"},
    {"wasm", "application/wasm"},
};

}  // namespace

Result<AssetTree> AssetTree::fromPack(std::string_view blob) {
  Result<std::vector<PackEntry>> entries = readPack(blob);
  if (!entries) return entries.error();
  AssetTree tree;
  for (const PackEntry& entry : *entries) {
    // The key is a copy, but the bytes remain a view into the blob. readPack has already refused
    // duplicate paths, so emplace drops nothing.
    tree.files_.emplace(std::string(entry.path),
                        Asset{entry.bytes, contentTypeForPath(entry.path)});
  }
  return tree;
}

std::optional<Asset> AssetTree::find(std::string_view requestPath) const {
  // The query is cut before decoding, so an escaped question mark stays part of the name:
  // "/a%3Fb?x=1" looks up "/a?b".
  requestPath = requestPath.substr(0, requestPath.find_first_of("?#"));
  if (!requestPath.empty() && requestPath.front() != '/') return std::nullopt;
  std::optional<std::string> path = percentDecode(requestPath);
  if (!path) return std::nullopt;
  if (path->empty() || *path == "/") *path = "/index.html";
  // Checked after decoding, because "/%2e%2e/x" shows its ".." only then.
  if (!isPackPath(*path)) return std::nullopt;
  const auto it = files_.find(*path);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> AssetTree::paths() const {
  std::vector<std::string> out;
  out.reserve(files_.size());
  for (const auto& [path, asset] : files_) out.push_back(path);
  return out;
}

std::string_view contentTypeForPath(std::string_view path) {
  const std::string extension = lowerCaseExtension(path);
  for (const ContentType& entry : kContentTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return "application/octet-stream";
}

// base-uri, form-action and frame-ancestors do not fall back to default-src, so they are spelled
// out. Inline styles are allowed, inline scripts are not.
std::string contentSecurityPolicy() {
  return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
         "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace tb::framework
