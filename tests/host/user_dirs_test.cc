/*
 * Checks how the config, data, cache and temp folders follow from environment variables. Each case
 * sets or unsets all five variables before it asks for the four folders, so values from the
 * calling shell cannot change the outcome.
 */
#include "platform/user_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_folders.h"

namespace tb {
namespace {

// nullopt = unset; "" = set but empty (counts as unset).
struct Environment {
  // The order matters for the positional initialisers below: here cache comes before data, whereas
  // the expected results in Case list data before cache.
  std::optional<std::string> home, config, cache, data, tmp;
};

void apply(testing::ScopedEnvironment& env, const char* name, const std::optional<std::string>& value) {
  if (value) {
    env.set(name, *value);
  } else {
    env.unset(name);
  }
}

void apply(testing::ScopedEnvironment& env, const Environment& e) {
  apply(env, "HOME", e.home);
  apply(env, "XDG_CONFIG_HOME", e.config);
  apply(env, "XDG_CACHE_HOME", e.cache);
  apply(env, "XDG_DATA_HOME", e.data);
  apply(env, "TMPDIR", e.tmp);
}

// Puts a path or an error into one string, so a single table column can expect either.
std::string describe(const Result<std::filesystem::path>& r) {
  return r.ok() ? r.value().string() : "error: " + r.error().message;
}

TEST(UserDirs, EnvironmentRules) {
  struct Case {
    const char* name;
    Environment env;
    std::string config, data, cache, temp;
  };
  // Config and data fail on a relative variable or when HOME is missing too. Cache has no error
  // result: it falls back to the temp folder, so a relative "k" gives "t". The temp folder takes
  // TMPDIR unchecked, even when relative, and is /tmp without it.
  const Case cases[] = {
      {"variables win", {"/h", "/c", "/k", "/d", "/t"}, "/c", "/d", "/k", "/t"},
      {"home fallbacks", {"/h", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       "/h/.config", "/h/.local/share", "/h/.cache", "/tmp"},
      {"empty variables count as unset", {"/h", "", "", "", ""}, "/h/.config", "/h/.local/share",
       "/h/.cache", "/tmp"},
      {"relative variables", {"/h", "c", "k", "d", "t"},
       "error: path in $XDG_CONFIG_HOME is relative", "error: path in $XDG_DATA_HOME is relative",
       "t", "t"},
      {"nothing known", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/t"},
       "error: neither $XDG_CONFIG_HOME nor $HOME are defined",
       "error: neither $XDG_DATA_HOME nor $HOME are defined", "/t", "/t"},
      {"home unknown but variables set", {"", "/c", "/k", "/d", std::nullopt}, "/c", "/d", "/k", "/tmp"},
  };
  for (const auto& c : cases) {
    testing::ScopedEnvironment env;
    apply(env, c.env);
    EXPECT_EQ(describe(userConfigDir()), c.config) << c.name;
    EXPECT_EQ(describe(userDataDir()), c.data) << c.name;
    EXPECT_EQ(userCacheDir().string(), c.cache) << c.name;
    EXPECT_EQ(tempDir().string(), c.temp) << c.name;
  }
}

}  // namespace
}  // namespace tb
