#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "test_folders.h"

namespace tb {
namespace {

using testing::IsolatedUserFolders;

// Every bound operation that takes a whole record.
const char* const kRecordSaves[] = {
    "SaveCustomerContact", "SaveCustomerAIRecord", "SaveCustomerWorkflowRecord",
    "SaveCustomerQuoteRecord", "SaveOrder", "SaveProduct", "SaveDocument",
};

// Stand-ins for a record that must never be read as one (null as the empty record would let
// a save overwrite a stored record with nothing).
const char* const kNotARecord[] = {
    "[null]", "[5]", "[3.0]", R"(["{}"])", "[[]]", "[true]", R"([{"id":5}])",
};

const char* const kListings[] = {"ListCustomers", "ListOrders", "ListProducts", "ListDocuments"};

class AppRecordArgumentsTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.bindOperations(table_); }

  std::string listings() {
    std::string all;
    for (const char* name : kListings) {
      CallResult listed = table_.call(name, std::string_view("[]"));
      EXPECT_EQ(listed.status, CallResult::Outcome::ok) << name << ": " << listed.body;
      all += listed.body + "\n";
    }
    return all;
  }

  IsolatedUserFolders folders_;
  App app_{{}, defaultBrand()};
  OperationTable table_;
};

TEST_F(AppRecordArgumentsTest, EverySaveRefusesWhatIsNotARecordAndChangesNothing) {
  const std::string before = listings();
  for (const char* name : kRecordSaves) {
    for (const char* arguments : kNotARecord) {
      CallResult refused = table_.call(name, std::string_view(arguments));
      EXPECT_EQ(refused.status, CallResult::Outcome::badArguments) << name << " " << arguments;
      EXPECT_EQ(refused.body, "argument of the wrong type") << name << " " << arguments;
    }
  }
  EXPECT_EQ(listings(), before);
}

TEST_F(AppRecordArgumentsTest, AnEmptyObjectIsStillARecord) {
  // The rule refuses null, not sparse records: an empty object reaches the operation, which
  // answers with its own validation or the saved record.
  for (const char* name : kRecordSaves) {
    CallResult answered = table_.call(name, std::string_view("[{}]"));
    EXPECT_NE(answered.status, CallResult::Outcome::badArguments) << name << ": " << answered.body;
  }
}

}  // namespace
}  // namespace tb
