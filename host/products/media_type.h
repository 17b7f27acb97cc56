#pragma once
// Media types of imported asset files: the extension table first, then content sniffing of
// the first 512 bytes as the WHATWG MIME Sniffing Standard does it for a resource of unknown
// type ("application/octet-stream" when nothing else fits or the file cannot be read).
// Thread safety: pure functions, except detectMediaType, which reads the file.

#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

// The media type registered for a lower-cased extension such as ".jpg"; empty when unknown.
std::string mediaTypeForExtension(std::string_view lowerExtension);

// Classifies a resource header (at most its first 512 bytes are looked at).
std::string sniffMediaType(std::string_view header);

std::string detectMediaType(const std::filesystem::path& file);

// Whether assets of `mimeType` get thumbnails (it begins with "image/").
bool isImageMediaType(std::string_view mimeType);

}  // namespace tb
