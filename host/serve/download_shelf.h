#pragma once
// Files prepared for one download each in serve mode (a backup): an operation puts a file on
// the shelf and hands the page its id; the server takes it off when the page fetches it.
// Unfetched files are removed when the shelf goes.
// Thread safety: all methods are safe from any thread.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tb {

class DownloadShelf {
 public:
  DownloadShelf() = default;
  DownloadShelf(const DownloadShelf&) = delete;
  DownloadShelf& operator=(const DownloadShelf&) = delete;
  ~DownloadShelf();

  struct Item {
    std::filesystem::path path;
    std::string fileName;     // offered to the browser
    std::string contentType;
  };

  // The id under which `item` waits (random, 32 hexadecimal digits).
  std::string put(Item item);
  // The item, removed from the shelf; the caller removes its file.
  std::optional<Item> take(const std::string& id);

 private:
  std::mutex mu_;
  std::map<std::string, Item> items_;
};

}  // namespace tb
