// pack_assets FOLDER OUTPUT
// Packs every file below FOLDER into one blob (format: host/framework/asset_pack.h) that the
// build links into the executable. An unchanged pack is left untouched, so rebuilding the
// interface to the same bytes does not relink the executable.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_io.h"
#include "framework/asset_pack.h"
#include "support/errors.h"

namespace {

// Reads the blob back as the executable will, and insists on the entry page: a pack without
// it builds fine but shows an empty window.
tb::Status checkPack(const std::string& blob) {
  tb::Result<std::vector<tb::framework::PackEntry>> entries = tb::framework::readPack(blob);
  if (!entries) return entries.error();
  const auto isEntryPage = [](const tb::framework::PackEntry& e) {
    return e.path == "/index.html";
  };
  if (std::none_of(entries->begin(), entries->end(), isEntryPage)) {
    return tb::errorf("the folder has no index.html");
  }
  return tb::okStatus();
}

tb::Status packAssets(const std::filesystem::path& folder, const std::filesystem::path& output) {
  tb::Result<std::string> blob = tb::framework::packFolder(folder);
  if (!blob) return blob.error();
  if (tb::Status checked = checkPack(*blob); !checked) {
    return tb::errorf("pack %q: %w", folder.string(), checked.error());
  }
  return tb::tools::writeFileIfChanged(output, *blob);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_assets FOLDER OUTPUT\n");
    return 2;
  }
  if (tb::Status packed = packAssets(argv[1], argv[2]); !packed) {
    std::fprintf(stderr, "pack_assets: %s\n", packed.error().message.c_str());
    return 1;
  }
  return 0;
}
