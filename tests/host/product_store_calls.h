#pragma once
// Calls on a product store of either kind that several tests make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop_open.h"
#include "products/product_store.h"

namespace tb::testing {

inline ProductRecord saveNamedProduct(ProductStore& store, const std::string& id, const std::string& name) {
  ProductRecord record;
  record.id = id;
  record.name = name;
  auto saved = store.save(record);
  EXPECT_TRUE(saved.ok()) << saved.error().message;
  return saved.ok() ? saved.value() : record;
}

inline std::vector<std::string> listedProductIds(ProductStore& store) {
  auto products = store.list();
  EXPECT_TRUE(products.ok()) << products.error().message;
  std::vector<std::string> ids;
  if (products.ok()) {
    for (const auto& p : products.value()) ids.push_back(p.id);
  }
  return ids;
}

// What every operation that takes an id answers when `id` is given in its place: products
// and assets by that id, `id` as the owner of `assetId`, and `id` after `assetId` in a list.
// "ok" for a call that succeeded.
inline std::vector<std::string> answersToId(ProductStore& store, const std::string& id, const std::string& assetId,
                                            const std::string& source, const DesktopOpener& opener) {
  auto message = [](const auto& result) { return result.ok() ? std::string("ok") : result.error().message; };
  ProductRecord record;
  record.id = id;
  record.name = "hostile";
  return {
      message(store.save(record)),
      message(store.remove(id)),
      message(store.importFiles(id, "file", {source})),
      message(store.deleteAsset(id, assetId)),
      message(store.deleteAsset("p-1", id)),
      message(store.readAssetData(id)),
      message(store.readAssetThumbnail(id)),
      message(store.openAsset(id, opener)),
      message(store.productAssetFolder(id)),
      message(store.resolveAssetPaths({assetId, id})),
  };
}

}  // namespace tb::testing
