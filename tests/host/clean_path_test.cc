/*
 * Pins how cleanPath shortens a path by its text alone, with "." as the result when nothing is
 * left.
 */
#include "support/clean_path.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(CleanPath, LexicalRules) {
  struct Case {
    const char* path;
    const char* cleaned;
  };
  // In "a/b/../../../c" two ".." cancel b and a and the third stays, giving "../c"; at the root it
  // is dropped.
  const Case cases[] = {
      {"", "."},          {".", "."},          {"/", "/"},           {"//", "/"},
      {"a/b", "a/b"},     {"a//b", "a/b"},     {"a/./b", "a/b"},     {"a/b/", "a/b"},
      {"a/../b", "b"},    {"a/..", "."},       {"..", ".."},         {"../..", "../.."},
      {"../a/..", ".."},  {"/..", "/"},        {"/../a", "/a"},      {"/a/b/../../..", "/"},
      {"a/b/../../../c", "../c"},              {"/tmp/x/./y//../z.healthy/", "/tmp/x/z.healthy"},
      {"./a", "a"},       {"...", "..."},      {"a/.../b", "a/.../b"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanPath(c.path), c.cleaned) << c.path;
}

}  // namespace
}  // namespace tb
