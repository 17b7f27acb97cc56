/*
 * Resolves the chosen path, refuses folders and collects the name, media type and size, wrapping
 * each failure with the quoted path.
 */
#include "products/import_source.h"

#include "products/media_type.h"
#include "support/errors.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

Result<ImportSource> checkImportSource(const std::string& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec) return errorf("read asset %q: %w", path, pathError("stat", path, ec.value()));
  // fs::status follows links, so a link to a folder is refused as well.
  if (fs::is_directory(status)) return errorf("read asset %q: %w", path, Error{"is a directory"});
  auto size = fs::file_size(path, ec);
  if (ec) return errorf("read asset %q: %w", path, pathError("stat", path, ec.value()));
  return ImportSource{path, fs::path(path).filename().string(), detectMediaType(path),
                      static_cast<std::int64_t>(size)};
}

}  // namespace tb
