#pragma once
// Where the main window's expanded bounds are kept between runs: "window-state.json".
// Thread safety: one store may be used from several threads only under the caller's lock.

#include <filesystem>
#include <optional>

#include "support/result.h"
#include "window/window_geometry.h"

namespace tb {

struct SavedWindowState {
  std::int64_t Version = 1;
  WindowBounds ExpandedBounds;
};

class WindowStateStore {
 public:
  virtual ~WindowStateStore() = default;
  // The saved state; nullopt when nothing usable was saved (a missing, damaged or foreign
  // file is not an error). Errors only when the file exists but cannot be read.
  virtual Result<std::optional<SavedWindowState>> load() = 0;
  virtual Status save(const SavedWindowState& state) = 0;
};

class FileWindowStateStore : public WindowStateStore {
 public:
  explicit FileWindowStateStore(std::filesystem::path path) : path_(std::move(path)) {}
  Result<std::optional<SavedWindowState>> load() override;
  // Writes the file in place (0600, in a 0700 folder created when missing).
  Status save(const SavedWindowState& state) override;

 private:
  std::filesystem::path path_;
};

}  // namespace tb
