#include "update/update_health_path.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(ValidHealthPath, InsideTemporaryFolderWithHealthyExtension) {
  struct Case {
    const char* path;
    const char* tempDir;
    bool valid;
  };
  const Case cases[] = {
      {"/tmp/a.healthy", "/tmp", true},
      {"/tmp/sub/dir/a.healthy", "/tmp", true},
      {"/tmp/a.HeAlThY", "/tmp", true},
      {"/TMP/a.healthy", "/tmp", true},             // prefix compared ignoring case
      {"/tmp/a.healthy", "/tmp/", true},            // the folder is cleaned too
      {"/tmp//x/../a.healthy", "/tmp/./", true},
      {"/tmp/a.healthy/", "/tmp", true},            // cleaned form has the extension
      {"tmp/a.healthy", "/tmp", false},             // relative
      {"", "/tmp", false},
      {"/tmp", "/tmp", false},                      // the folder itself
      {"/tmp.healthy", "/tmp", false},
      {"/tmpx/a.healthy", "/tmp", false},           // a sibling with the same prefix
      {"/tmp/../etc/a.healthy", "/tmp", false},
      {"/tmp/a.health", "/tmp", false},
      {"/tmp/a.healthy.txt", "/tmp", false},
      {"/tmp/x.healthy/a", "/tmp", false},          // dot in a folder name only
      {"/tmp/.healthy", "/tmp", true},
      {"/var/tmp/a.healthy", "/tmp", false},
      {"/a.healthy", "/", false},                   // "/" + "/" never prefixes a clean path
      {"/tmp/a.healthy", "", false},
      {"/Ünïcode/a.healthy", "/ünïcode", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validHealthPath(c.path, c.tempDir), c.valid) << c.path << " in " << c.tempDir;
  }
}

}  // namespace
}  // namespace tb
