// Check's own refusals, before and at the network (nothing listens on the routed port).
#include <gtest/gtest.h>

#include "test_folders.h"
#include "update/updater.h"
#include "update_test_support.h"

namespace tb {
namespace {

// Builds options that pass the service's own checks, so a case that changes one field shows the
// effect of that field alone.
UpdateServiceOptions validOptions(const std::filesystem::path& cache) {
  UpdateServiceOptions options = updateServiceOptions(testing::testUpdateSettings(), defaultBrand(), cache);
  // Port 9 on loopback refuses at once.
  options.client.connectTo = {"updates.test:443:127.0.0.1:9"};
  return options;
}

// The "unreachable" case changes nothing and gets as far as the connection error. The other cases
// use the same dead route but report their own messages, which shows that they are refused before
// a connection is tried.
TEST(UpdateCheck, RefusesBeforeAnyDownload) {
  testing::IsolatedUserFolders folders;
  struct Case {
    const char* name;
    void (*change)(UpdateServiceOptions&);
    const char* error;  // a prefix when it ends in ": "
  };
  const Case cases[] = {
      {"blank key", [](UpdateServiceOptions& o) { o.publicKey = " "; }, "自动更新尚未配置发布公钥"},
      {"plain http", [](UpdateServiceOptions& o) { o.manifestURL = "http://updates.test/stable/latest.json"; },
       "更新清单地址无效: 更新地址必须是有效的 HTTPS 地址"},
      {"unreachable", [](UpdateServiceOptions&) {}, "连接更新服务器失败: "},
      {"configuration", [](UpdateServiceOptions& o) { o.configurationError = Error{"broken settings"}; },
       "broken settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateServiceOptions options = validOptions(folders.root() / "cache");
    c.change(options);
    UpdateService service(options);
    // The change was made before the service was built from the options, and any fault must
    // surface here as an error result.
    Result<UpdateCheckResult> result = service.check({});
    ASSERT_FALSE(result.ok());
    const std::string expected = c.error;
    // The text after such a prefix comes from the network layer and may vary, so only the start is
    // compared.
    if (expected.ends_with(": ")) {
      EXPECT_TRUE(result.error().message.starts_with(expected)) << result.error().message;
    } else {
      EXPECT_EQ(result.error().message, expected);
    }
  }
}

}  // namespace
}  // namespace tb
