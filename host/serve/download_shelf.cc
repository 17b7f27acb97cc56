/*
 * Holds prepared files under random ids until each is taken once. Taking an item hands its file to
 * the caller, so the destructor removes only what is still waiting.
 */
#include "serve/download_shelf.h"

#include "support/crypto.h"
#include "support/secure_random.h"

namespace tb {

DownloadShelf::~DownloadShelf() {
  std::error_code ec;
  for (const auto& [id, item] : items_) std::filesystem::remove(item.path, ec);
}

std::string DownloadShelf::put(Item item) {
  std::string id = lowerHex(secureRandomBytes(16));
  std::lock_guard<std::mutex> lock(mu_);
  items_.emplace(id, std::move(item));
  return id;
}

std::optional<DownloadShelf::Item> DownloadShelf::take(const std::string& id) {
  // Lookup and erase share one lock, so two requests cannot both get an item.
  std::lock_guard<std::mutex> lock(mu_);
  auto found = items_.find(id);
  if (found == items_.end()) return std::nullopt;
  Item item = std::move(found->second);
  items_.erase(found);
  return item;
}

}  // namespace tb
