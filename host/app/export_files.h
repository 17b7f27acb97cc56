#pragma once
// Exported documents: the two file types, the payload the interface sends, the name
// suggested in the save dialog, and the save itself.
// Thread safety: pure functions, except saveExportFile (any thread; it shows a dialog).

#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

namespace framework {
class Context;
}

struct ExportFileType {
  std::string_view extension;    // ".pdf"
  std::string_view filterName;   // "PDF 文件 (*.pdf)"
  std::string_view filterPattern;  // "*.pdf"
};

// Exact MIME type match; otherwise "unsupported export MIME type %q".
Result<ExportFileType> exportFileType(std::string_view mimeType);
// Standard padded Base64, line breaks ignored.
Result<std::string> decodeExportPayload(std::string_view base64);
// The last path element of `name` without characters file systems refuse, control
// characters and bytes that are not UTF-8;
// "tarnwick-export" when nothing usable is left.
std::string safeExportFilename(std::string_view name);

// Asks where to save and writes the file (0600 when created). The saved path, or "" when
// the user cancelled (nothing written). `context` null: "desktop window is not ready".
Result<std::string> saveExportFile(framework::Context* context, std::string_view fileName,
                                   std::string_view mimeType, std::string_view base64);

}  // namespace tb
