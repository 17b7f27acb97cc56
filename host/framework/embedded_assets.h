#pragma once
// The interface packed into this executable at build time.
// Thread safety: the tree is read once, on the first call, and is immutable afterwards.

#include "framework/asset_tree.h"
#include "support/result.h"

namespace tb::framework {

// The embedded tree, or why the embedded blob could not be read (a broken build). The
// pointer stays valid for the life of the process.
Result<const AssetTree*> embeddedAssets();

}  // namespace tb::framework
