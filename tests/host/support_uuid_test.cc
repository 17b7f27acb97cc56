/*
 * Checks that newUuid returns lower-case version 4 UUIDs, that ids made in parallel threads do not
 * repeat, and that the random digits vary.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/uuid.h"

namespace tb {
namespace {

TEST(NewUuidTest, VersionFourLowerCase) {
  static const std::regex form(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (int i = 0; i < 200; ++i) {
    std::string id = newUuid();
    ASSERT_EQ(id.size(), 36u);
    EXPECT_TRUE(std::regex_match(id, form)) << id;
  }
}

TEST(NewUuidTest, UniqueAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 1500;
  // Sized before the threads start; each thread then appends only to its own inner list, so no
  // lock is needed.
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kPerThread; ++i) made[t].push_back(newUuid());
    });
  }
  // The lists may be read only after all threads have ended.
  for (auto& t : threads) t.join();
  std::set<std::string> unique;
  for (const auto& list : made) unique.insert(list.begin(), list.end());
  EXPECT_EQ(unique.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(NewUuidTest, RandomBitsVary) {
  // Every hex digit outside the fixed version and variant nibbles takes many values.
  std::vector<std::set<char>> seen(36);
  // With 2000 ids, the chance that a random position misses one of its 16 digits is negligible.
  for (int i = 0; i < 2000; ++i) {
    std::string id = newUuid();
    for (std::size_t k = 0; k < id.size(); ++k) seen[k].insert(id[k]);
  }
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (k == 8 || k == 13 || k == 18 || k == 23) {
      EXPECT_EQ(seen[k], std::set<char>{'-'});
    } else if (k == 14) {
      EXPECT_EQ(seen[k], std::set<char>{'4'});
    } else if (k == 19) {
      // The variant fixes the top two bits of this digit to 10, which leaves four values.
      EXPECT_EQ(seen[k], (std::set<char>{'8', '9', 'a', 'b'}));
    } else {
      EXPECT_EQ(seen[k].size(), 16u) << "position " << k;
    }
  }
}

}  // namespace
}  // namespace tb
