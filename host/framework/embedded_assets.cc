#include "framework/embedded_assets.h"

#include <string_view>

#include "support/errors.h"

// Defined by the generated assembler file that includes the pack with .incbin.
extern "C" {
extern const char tarnwick_interface_pack_start[];
extern const char tarnwick_interface_pack_end[];
}

namespace tb::framework {

Result<const AssetTree*> embeddedAssets() {
  static const Result<AssetTree> tree = AssetTree::fromPack(std::string_view(
      tarnwick_interface_pack_start,
      static_cast<std::size_t>(tarnwick_interface_pack_end - tarnwick_interface_pack_start)));
  if (!tree) return errorf("read embedded interface: %w", tree.error());
  return &tree.value();
}

}  // namespace tb::framework
