// The product library's bound operations: thin forwarding to the product store, plus the
// import dialog, the desktop opener and the clipboard.
#include "app/app.h"
#include "products/file_clipboard.h"
#include "support/errors.h"
#include "support/record_id.h"

namespace tb {

// A kind other than "video" and the three photo kinds keeps the all-files filter, so the dialog
// never rejects a kind; the kind itself goes on to the store. The patterns accept more than their
// labels name: "video" also lets .avi and .mkv through.
framework::OpenDialogOptions productAssetDialogOptions(const std::string& kind) {
  framework::FileFilter filter{"所有文件", "*.*"};
  if (kind == "video") {
    filter = {"视频文件 (*.mp4, *.mov, *.webm)", "*.mp4;*.mov;*.avi;*.mkv;*.webm"};
  } else if (kind == "real-photo" || kind == "supplier-photo" || kind == "packaging-photo") {
    filter = {"图片文件 (*.jpg, *.png, *.webp)", "*.jpg;*.jpeg;*.png;*.webp;*.gif"};
  }
  return {"选择产品素材", {filter}, false};
}

// productDatabase() returns a Result that holds a lease on the store, and onStore takes that
// Result whole. That is why the forwarding methods here have no branch of their own for a database
// that did not open.
Result<std::vector<ProductRecord>> App::ListProducts() {
  return onStore(productDatabase(), [&](ProductStore& store) { return store.list(); });
}

Result<ProductRecord> App::SaveProduct(const ProductRecord& record) {
  return onStore(productDatabase(), [&](ProductStore& store) { return store.save(record); });
}

Status App::DeleteProduct(const std::string& productId) {
  return onStore(productDatabase(), [&](ProductStore& store) { return store.remove(productId); });
}

Result<std::vector<ProductAsset>> App::ImportProductAssets(const std::string& productId,
                                                           const std::string& kind) {
  // Refused before the dialog: the user should not pick files for an id that cannot hold them.
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok())
    return valid.error();
  auto* window = context();
  // With no window there is nobody to ask, so the answer is an empty list, the same success a
  // cancelled dialog gives. Callers cannot tell the two apart.
  if (window == nullptr) return std::vector<ProductAsset>{};
  auto chosen = window->openMultipleFilesDialog(productAssetDialogOptions(kind));
  // A dialog that could not be shown is an error, unlike one closed without a choice, which the
  // next check turns into an empty list.
  if (!chosen.ok()) return errorf("open product asset dialog: %w", chosen.error());
  if (chosen->empty()) return std::vector<ProductAsset>{};
  // The database is asked for only after the dialog has closed, so a dialog left open for minutes
  // holds no store lease.
  return onStore(productDatabase(), [&](ProductStore& store) {
    return store.importFiles(productId, kind, chosen.value());
  });
}

Status App::DeleteProductAsset(const std::string& productId, const std::string& assetId) {
  return onStore(productDatabase(),
                 [&](ProductStore& store) { return store.deleteAsset(productId, assetId); });
}

Result<std::string> App::ReadProductAsset(const std::string& assetId) {
  return onStore(productDatabase(),
                 [&](ProductStore& store) { return store.readAssetData(assetId); });
}

Result<std::string> App::ReadProductAssetThumbnail(const std::string& assetId) {
  return onStore(productDatabase(),
                 [&](ProductStore& store) { return store.readAssetThumbnail(assetId); });
}

Status App::OpenProductAsset(const std::string& assetId) {
  // The store receives the opener along with the id, so finding the asset and starting the desktop
  // program happen within one store call.
  return onStore(productDatabase(),
                 [&](ProductStore& store) { return store.openAsset(assetId, desktopOpener_); });
}

Status App::CopyProductAssets(const std::vector<std::string>& assetIds) {
  // Ids are resolved before the window is looked at, so a failed lookup is reported even when no
  // window exists yet.
  auto paths = onStore(productDatabase(),
                       [&](ProductStore& store) { return store.resolveAssetPaths(assetIds); });
  if (!paths.ok()) return paths.error();
  auto* window = context();
  // Unlike the import, a missing window is an error here: a success would tell the user that the
  // clipboard holds files it never received.
  if (window == nullptr) return Error{"desktop window is not ready"};
  return copyFilesToClipboard(*window, paths.value());
}

Status App::OpenProductAssetFolder(const std::string& productId) {
  // Only the lookup runs inside onStore. The opener starts afterwards, from the folder path that
  // the store call returned.
  auto folder = onStore(productDatabase(),
                        [&](ProductStore& store) { return store.productAssetFolder(productId); });
  if (!folder.ok()) return folder.error();
  if (auto started = openDetached(desktopOpener_, folder->string()); !started.ok()) {
    return errorf("open product asset: %w", started.error());
  }
  return {};
}

// The template arguments of bindArguments list the parameter types in call order and must match
// the lambda's. The flag is true here for the operations that reach the window, the clipboard or
// the desktop opener, and false for those that only use the store. The lambdas capture this, so
// the table must not be called once the App is gone.
void App::bindProductOperations(OperationTable& table) {
  using Text = std::string;
  table.add("ListProducts", false, bindArguments<>([this] { return ListProducts(); }));
  table.add("SaveProduct", false, bindArguments<ProductRecord>([this](const ProductRecord& r) {
              return SaveProduct(r);
            }));
  table.add("DeleteProduct", false,
            bindArguments<Text>([this](const Text& id) { return DeleteProduct(id); }));
  table.add("ImportProductAssets", true,
            bindArguments<Text, Text>([this](const Text& id, const Text& kind) {
              return ImportProductAssets(id, kind);
            }));
  table.add("DeleteProductAsset", false,
            bindArguments<Text, Text>([this](const Text& product, const Text& asset) {
              return DeleteProductAsset(product, asset);
            }));
  table.add("ReadProductAsset", false,
            bindArguments<Text>([this](const Text& id) { return ReadProductAsset(id); }));
  table.add("ReadProductAssetThumbnail", false,
            bindArguments<Text>([this](const Text& id) { return ReadProductAssetThumbnail(id); }));
  table.add("OpenProductAsset", true,
            bindArguments<Text>([this](const Text& id) { return OpenProductAsset(id); }));
  table.add("CopyProductAssets", true,
            bindArguments<std::vector<Text>>(
                [this](const std::vector<Text>& ids) { return CopyProductAssets(ids); }));
  table.add("OpenProductAssetFolder", true,
            bindArguments<Text>([this](const Text& id) { return OpenProductAssetFolder(id); }));
}

}  // namespace tb
