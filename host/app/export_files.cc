/*
 * Saves a document sent as Base64 to a place the user picks. saveExportFile looks up the MIME
 * type, decodes the payload, suggests a cleaned file name in the dialog and writes the bytes with
 * owner-only permissions. The other public functions are its separate steps and need no window.
 * The type found in the table supplies both the dialog filter and the extension enforced on the
 * suggested and the chosen name.
 */
#include "app/export_files.h"

#include <algorithm>
#include <filesystem>

#include "framework/framework.h"
#include "support/base64.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/text_trim.h"
#include "support/utf8.h"

namespace tb {

namespace {

// Extensions must be in lower case here, because withExtension compares them with a lowered name.
// The views point at literals, so a copied entry stays valid.
constexpr struct {
  std::string_view mimeType;
  ExportFileType type;
} kExportTypes[] = {
    {"application/pdf", {".pdf", "PDF 文件 (*.pdf)", "*.pdf"}},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     {".xlsx", "Excel 工作簿 (*.xlsx)", "*.xlsx"}},
};

constexpr std::string_view kFallbackName = "tarnwick-export";

std::string withExtension(std::string name, std::string_view extension) {
  // The match ignores case, so "Report.PDF" is left alone, while "report.xlsx" saved as PDF
  // becomes "report.xlsx.pdf".
  if (!lowerAscii(name).ends_with(extension)) name += extension;
  return name;
}

// The last element of a slash-separated path: "." for "", "/" for only slashes.
std::string_view lastElement(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return path;
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool refusedCharacter(char32_t c) {
  if (isControlCharacter(c)) return true;
  // The range test has to come before the cast: U+013C cut down to one byte would be 0x3C and pass
  // for "<".
  return c < 0x80 && std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

// `text` without refused characters and without bytes that are not UTF-8.
std::string withoutRefused(std::string_view text) {
  std::string kept;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(text, i, c);
    // A zero length marks a byte that starts no valid sequence. Skipping just that byte keeps the
    // loop moving and lets decoding resume at the next one.
    if (length == 0) {
      ++i;
      continue;
    }
    if (!refusedCharacter(c)) kept.append(text.substr(i, length));
    i += length;
  }
  return kept;
}

}  // namespace

Result<ExportFileType> exportFileType(std::string_view mimeType) {
  for (const auto& entry : kExportTypes) {
    if (entry.mimeType == mimeType) return entry.type;
  }
  return errorf("unsupported export MIME type %q", mimeType);
}

Result<std::string> decodeExportPayload(std::string_view base64) {
  auto bytes = decodeBase64IgnoringLineBreaks(base64);
  if (!bytes.ok()) return errorf("decode export data: %w", bytes.error());
  return bytes;
}

std::string safeExportFilename(std::string_view name) {
  std::string path(trimSpace(name));
  // Backslashes become slashes first, so Windows paths are also reduced to their last part:
  // "C:\docs\a:b.pdf" yields "ab.pdf".
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string cleaned = withoutRefused(lastElement(path));
  // An empty name arrives here as ".", and a name of nothing but slashes as an empty string, since
  // the slash itself is refused. Both get the fallback.
  if (cleaned.empty() || cleaned == ".") return std::string(kFallbackName);
  return cleaned;
}

Result<std::string> saveExportFile(framework::Context* context, std::string_view fileName,
                                   std::string_view mimeType, std::string_view base64) {
  if (!context) return Error{"desktop window is not ready"};
  auto type = exportFileType(mimeType);
  if (!type.ok()) return type.error();
  // Type and payload are settled before the dialog opens, so the user is not asked to choose a
  // place for data that cannot be written.
  auto bytes = decodeExportPayload(base64);
  if (!bytes.ok()) return bytes.error();
  framework::SaveDialogOptions options;
  options.title = "导出单据";
  options.defaultFilename = withExtension(safeExportFilename(fileName), type->extension);
  options.filters = {{std::string(type->filterName), std::string(type->filterPattern)}};
  options.canCreateDirectories = true;
  options.showHiddenFiles = false;
  auto chosen = context->saveFileDialog(options);
  if (!chosen.ok()) return errorf("open export dialog: %w", chosen.error());
  if (chosen->empty()) return std::string();
  // The user may have removed or changed the extension in the dialog. The returned path is the one
  // actually written, including an extension added here.
  std::string path = withExtension(chosen.value(), type->extension);
  constexpr auto kBits = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  if (auto written = writeFile(path, bytes.value(), kBits); !written.ok()) {
    return errorf("write export file: %w", written.error());
  }
  return path;
}

}  // namespace tb
