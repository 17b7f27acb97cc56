#pragma once
// The packed form of the built interface, written at build time by tools/pack_assets and
// read by AssetTree. All integers are little-endian:
//
//   magic    8 bytes   "TBASSET1"
//   count    u32       number of files
//   entries  count ×   { u32 pathLength, u64 offset, u64 size, pathLength bytes of path }
//   data     the files' bytes back to back, in entry order
//
// Offsets count from the start of the blob. The first file starts right after the entry
// table, each further one right after the previous, and the last ends at the blob's end, so
// a reader can tell any truncation or padding. Paths are request paths ("/index.html",
// "/assets/index-abc.js"): see isPackPath.
// Thread safety: pure functions, except packFolder, which reads the file system.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace tb::framework {

inline constexpr std::string_view kAssetPackMagic = "TBASSET1";

struct PackedFile {
  std::string path;
  std::string bytes;
};

// One file of a blob; both views point into the blob.
struct PackEntry {
  std::string_view path;
  std::string_view bytes;
};

// A path a pack may hold and a request may name: "/" then "/"-separated names, none of them
// empty, "." or "..", and no backslash or NUL anywhere.
bool isPackPath(std::string_view path);

// The blob for `files`, in path order. Fails on an invalid or repeated path.
Result<std::string> writePack(std::vector<PackedFile> files);

// The entries of `blob` after checking every length, offset and path. Fails, never crashes,
// on anything that writePack would not have written.
Result<std::vector<PackEntry>> readPack(std::string_view blob);

// Every regular file below `root` (symbolic links followed), named by its path relative to
// `root` as a pack path.
Result<std::vector<PackedFile>> readAssetFolder(const std::filesystem::path& root);

// readAssetFolder, then writePack.
Result<std::string> packFolder(const std::filesystem::path& root);

}  // namespace tb::framework
