/*
 * Checks the rule for record ids: 1 to 255 bytes of valid UTF-8, other than "." and "..", without
 * control characters, slashes or backslashes. recordIdProblem names what is wrong, isValidRecordId
 * must agree with it on every row, and refuseInvalidRecordId turns the problem into a Status that
 * begins with the caller's label.
 */
#include "support/record_id.h"

#include <gtest/gtest.h>

#include "hostile_ids.h"

namespace tb {
namespace {

using namespace std::string_literals;

// The length limit counts bytes, not characters. The s suffix keeps the zero byte in "..\0"s,
// which makes it a different id from ".." and a control character problem. The bytes c2 80 are
// valid UTF-8 for a control character, while c0 ae is an overlong dot and fails as UTF-8.
TEST(RecordIdTest, ProblemsOfEachKind) {
  struct Case {
    std::string id;
    std::string problem;  // empty: valid
  };
  const Case cases[] = {
      {"2f1c1e9a-6d3b-4c55-9a57-0e7f3f8b1c2d", ""},
      {"demo-storage-box", ""},
      {"产品 1", ""},
      {"café", ""},
      {"cafe\xcc\x81", ""},  // decomposed form: another valid id
      {"a..b", ""},
      {".hidden", ""},
      {" ", ""},
      {"\xf0\x9f\x93\xa6", ""},  // emoji
      {std::string(255, 'x'), ""},
      {"", "is empty"},
      {std::string(256, 'x'), "is longer than 255 bytes"},
      {".", "is \".\" or \"..\""},
      {"..", "is \".\" or \"..\""},
      {"..\0"s, "contains a control character"},
      {"\0"s, "contains a control character"},
      {"a\tb", "contains a control character"},
      {"a\x1f", "contains a control character"},
      {"a\x7f", "contains a control character"},
      {"\xc2\x80", "contains a control character"},
      {"\xc2\x9f", "contains a control character"},
      {"a/b", "contains a slash or backslash"},
      {"a\\b", "contains a slash or backslash"},
      {"/etc", "contains a slash or backslash"},
      {"\xc3\x28", "is not valid UTF-8"},
      {"\xc0\xae\xc0\xae", "is not valid UTF-8"},
      {"\xed\xa0\x80", "is not valid UTF-8"},
      {"\xf4\x90\x80\x80", "is not valid UTF-8"},
      {"x\xe4\xb8", "is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recordIdProblem(c.id), c.problem) << ::testing::PrintToString(c.id);
    EXPECT_EQ(isValidRecordId(c.id), c.problem.empty()) << ::testing::PrintToString(c.id);
  }
}

TEST(RecordIdTest, EveryHostileIdIsRefusedWithItsKind) {
  for (const auto& [label, id] : tb::testing::hostileIds("p-1", "/home/user/.config")) {
    Status refused = refuseInvalidRecordId(id, "product id");
    ASSERT_FALSE(refused.ok()) << label;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(refused.error().message.rfind("invalid product id: ", 0), 0u) << label;
  }
  // Unlike recordIdProblem, this function lets an empty id pass, so a caller that needs an id must
  // check for that itself.
  EXPECT_TRUE(refuseInvalidRecordId("", "product id").ok()) << "empty ids are the caller's";
  EXPECT_TRUE(refuseInvalidRecordId("p-1", "product id").ok());
}

}  // namespace
}  // namespace tb
