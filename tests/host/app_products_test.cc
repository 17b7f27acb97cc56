/*
 * Takes the product operations from saving a product through importing, reading, copying and
 * opening its files to deletion. Calls go by name through the operation table, while a fake window
 * supplies the chosen files and records dialogs and clipboard, and a recording opener notes what
 * would be shown on the desktop. Imported files are copied into the tenant's folder and afterwards
 * known by asset id, so the later steps depend on the import.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "fake_window_context.h"
#include "test_folders.h"
#include "test_opener.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;

class AppProductsTest : public ::testing::Test {
 protected:
  // Binding waits for the constructor body because table_ is declared after app_ and does not
  // exist while app_ is being built.
  AppProductsTest() : app_({}, defaultBrand()) { app_.bindOperations(table_); }

  CallResult call(const std::string& name, const std::string& arguments) {
    return table_.call(name, std::string_view(arguments));
  }
  fs::path tenant() const { return folders_.config() / "TarnwickBox"; }

  IsolatedUserFolders folders_;
  App app_;
  OperationTable table_;
};

TEST_F(AppProductsTest, DialogFilterFollowsTheKind) {
  struct Case {
    std::string kind, name, pattern;
  };
  // The visible name lists fewer endings than the pattern accepts: avi and mkv pass the video
  // filter without being named. The three photo kinds share one filter, and an unknown kind falls
  // back to all files.
  const Case cases[] = {
      {"video", "视频文件 (*.mp4, *.mov, *.webm)", "*.mp4;*.mov;*.avi;*.mkv;*.webm"},
      {"real-photo", "图片文件 (*.jpg, *.png, *.webp)", "*.jpg;*.jpeg;*.png;*.webp;*.gif"},
      {"supplier-photo", "图片文件 (*.jpg, *.png, *.webp)", "*.jpg;*.jpeg;*.png;*.webp;*.gif"},
      {"packaging-photo", "图片文件 (*.jpg, *.png, *.webp)", "*.jpg;*.jpeg;*.png;*.webp;*.gif"},
      {"file", "所有文件", "*.*"},
      {"anything", "所有文件", "*.*"},
  };
  for (const auto& c : cases) {
    auto options = productAssetDialogOptions(c.kind);
    EXPECT_EQ(options.title, "选择产品素材");
    EXPECT_FALSE(options.showHiddenFiles);
    ASSERT_EQ(options.filters.size(), 1u);
    EXPECT_EQ(options.filters[0].displayName, c.name);
    EXPECT_EQ(options.filters[0].pattern, c.pattern);
  }
}

TEST_F(AppProductsTest, ImportBeforeStartupOrCancelledOpensNoStore) {
  // With no window yet, importing answers an empty list, the same as a cancelled dialog, and not
  // an error as copying does.
  EXPECT_EQ(call("ImportProductAssets", R"(["demo-storage-box","file"])").body, "[]");
  testing::FakeWindowContext window;
  app_.startup(&window);
  // The fake window has no chosen files, which stands for cancelling. The single recorded dialog
  // belongs to this call, so the one before startup opened none.
  auto cancelled = call("ImportProductAssets", R"(["demo-storage-box","file"])");
  EXPECT_EQ(cancelled.status, CallResult::Outcome::ok);
  EXPECT_EQ(cancelled.body, "[]");
  ASSERT_EQ(window.dialogs.size(), 1u);
  EXPECT_EQ(window.dialogs[0].filters[0].displayName, "所有文件");
  EXPECT_FALSE(fs::exists(tenant() / "products.db"));
}

TEST_F(AppProductsTest, ProductOperationsEndToEnd) {
  testing::FakeWindowContext window;
  app_.startup(&window);
  testing::RecordingOpener recorder(folders_.root() / "opener");
  app_.setDesktopOpener(recorder.opener());

  // Defaults are filled in on saving: the empty unit becomes PCS and null questions become an
  // empty array.
  auto saved =
      call("SaveProduct",
           R"([{"id":"p-1","name":"杯子","unit":"","moq":12,"questions":null,"assets":[]}])");
  ASSERT_EQ(saved.status, CallResult::Outcome::ok) << saved.body;
  auto json = parseJsonStrict(saved.body).value();
  EXPECT_EQ(json["unit"], "PCS");
  EXPECT_EQ(json["moq"], 12);
  EXPECT_EQ(json["questions"], Json::array());
  EXPECT_EQ(call("SaveProduct", R"([{"name":"x","moq":"12"}])").status,
            CallResult::Outcome::badArguments);
  EXPECT_EQ(call("SaveProduct", R"([{"name":" "}])").body, "product name is required");

  fs::path source = folders_.root() / "说明书.txt";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // import reads them.
  std::ofstream(source) << "manual";
  window.chosen = {source.string()};
  auto imported = call("ImportProductAssets", R"(["p-1","file"])");
  ASSERT_EQ(imported.status, CallResult::Outcome::ok) << imported.body;
  auto assets = parseJsonStrict(imported.body).value();
  ASSERT_EQ(assets.size(), 1u);
  std::string assetId = assets[0]["id"];
  std::string managed = assets[0]["managedPath"];
  // The managed copy lies under the product's id and then the kind.
  EXPECT_EQ(fs::path(managed).parent_path(), tenant() / "产品素材库" / "p-1" / "file");
  EXPECT_EQ(window.dialogs.back().filters[0].pattern, "*.*");

  // The result is a JSON string, so the quotes belong to the body. The base64 part is the six
  // bytes "manual": "man" gives bWFu and "ual" gives dWFs.
  EXPECT_EQ(call("ReadProductAsset", "[\"" + assetId + "\"]").body,
            R"("data:text/plain;base64,bWFudWFs")");
  EXPECT_EQ(call("ReadProductAssetThumbnail", "[\"" + assetId + "\"]").body,
            "asset is not an image");

  // The single argument is itself a list of ids, hence the double brackets.
  ASSERT_EQ(call("CopyProductAssets", "[[\"" + assetId + "\"]]").status, CallResult::Outcome::ok);
  ASSERT_EQ(window.clipboard.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(window.clipboard[0])) << window.clipboard[0];
  EXPECT_EQ(call("CopyProductAssets", "[[]]").body, "select at least one product asset");

  ASSERT_EQ(call("OpenProductAsset", "[\"" + assetId + "\"]").status, CallResult::Outcome::ok);
  ASSERT_EQ(call("OpenProductAssetFolder", R"(["p-1"])").status, CallResult::Outcome::ok);
  auto calls = recorder.waitForCalls(2);
  // The two opener processes may report in either order, so the paths are compared without regard
  // to it.
  std::multiset<std::string> opened;
  for (const auto& c : calls) opened.insert(c.at(0));
  EXPECT_EQ(opened,
            (std::multiset<std::string>{managed, (tenant() / "产品素材库" / "p-1").string()}));
  // Product ids become folder names, so separators are refused before a path is built. In the next
  // calls the JSON escape turns into a real zero character, which would cut a path short in system
  // calls.
  EXPECT_EQ(call("OpenProductAssetFolder", R"(["a/b"])").body,
            "invalid product id: contains a slash or backslash");
  EXPECT_EQ(call("OpenProductAssetFolder", R"(["..\u0000"])").body,
            "invalid product id: contains a control character");
  EXPECT_EQ(call("ImportProductAssets", R"(["..\u0000","file"])").body,
            "invalid product id: contains a control character");
  EXPECT_EQ(call("CopyProductAssets", R"([["..\u0000"]])").body,
            "invalid product asset id: contains a control character");
  // U+0085 takes two bytes in UTF-8, so the check has to recognise control characters beyond the
  // single-byte ones.
  EXPECT_EQ(call("OpenProductAsset", R"(["\u0085"])").body,
            "invalid product asset id: contains a control character");

  // The asset exists but under another product. The refusal leaves it in place, which is why the
  // next delete succeeds.
  EXPECT_EQ(call("DeleteProductAsset", "[\"other\",\"" + assetId + "\"]").body,
            "asset does not belong to product");
  EXPECT_EQ(call("DeleteProductAsset", "[\"p-1\",\"" + assetId + "\"]").status,
            CallResult::Outcome::ok);
  EXPECT_EQ(call("DeleteProduct", R"(["p-1"])").status, CallResult::Outcome::ok);
  auto listed = parseJsonStrict(call("ListProducts", "[]").body).value();
  // With p-1 deleted, the six products left are the ones a fresh store brings.
  EXPECT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[0]["id"], "demo-bamboo-hamper");
}

TEST_F(AppProductsTest, WindowOperationsAreMarkedAndCopyNeedsTheWindow) {
  for (const char* name :
       {"ImportProductAssets", "OpenProductAsset", "CopyProductAssets", "OpenProductAssetFolder"}) {
    EXPECT_TRUE(table_.needsWindow(name)) << name;
  }
  for (const char* name : {"ListProducts", "SaveProduct", "DeleteProduct", "DeleteProductAsset",
                           "ReadProductAsset", "ReadProductAssetThumbnail"}) {
    EXPECT_TRUE(table_.contains(name)) << name;
    EXPECT_FALSE(table_.needsWindow(name)) << name;
  }
  // The asset is looked up before the window is asked for: nothing has been started yet, but the
  // message is about the asset.
  EXPECT_EQ(call("CopyProductAssets", R"([["nope"]])").body, "product asset not found");

  // A real asset, imported through a window, then copied by a program with no window yet.
  testing::FakeWindowContext window;
  window.chosen = {(folders_.root() / "photo.txt").string()};
  testing::writeText(window.chosen[0], "bytes");
  app_.startup(&window);
  auto imported = parseJsonStrict(call("ImportProductAssets", R"(["demo-storage-box","file"])").body);
  ASSERT_TRUE(imported.ok() && imported->size() == 1u);
  const std::string assetId = (*imported)[0]["id"];
  // A second application in the same user folders opens the same store, so it finds the asset and
  // fails only for want of its own window. The first one's clipboard stays untouched.
  App windowless({}, defaultBrand());
  OperationTable table;
  windowless.bindOperations(table);
  auto copied = table.call("CopyProductAssets", std::string_view(encodeJson(Json::array({Json::array({assetId})}))));
  EXPECT_EQ(copied.status, CallResult::Outcome::failed);
  EXPECT_EQ(copied.body, "desktop window is not ready");
  EXPECT_EQ(window.clipboardCalls, 0);
}

}  // namespace
}  // namespace tb
