#pragma once
// The files a user chose to attach to a product, checked before anything is stored: each
// must exist and be no folder (links followed, as the user chose the file and not the link).
// Thread safety: reads the file system only.

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/result.h"

namespace tb {

struct ImportSource {
  std::filesystem::path path;
  std::string name;      // the last path element
  std::string mimeType;  // detectMediaType
  std::int64_t size = 0;
};

// Error: "read asset %q: %w" (the path quoted, then the inspection failure or "is a
// directory").
Result<ImportSource> checkImportSource(const std::string& path);

}  // namespace tb
