/*
 * Registers seven small operations in an OperationTable and calls them by name with JSON text,
 * pinning both the status and the body of each result. A call passes through name lookup, argument
 * decoding, the bound lambda and result encoding, and the rows cover refusals along that path as
 * well as successes. makeTable gives each table test its own table, so the tests share no state.
 * The last test skips the table and checks integer decoding directly.
 */
#include "framework/operation_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/errors.h"

namespace tb {
namespace {

using Status_ = CallResult::Outcome;

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
};
// The Where operation returns a bare Point, and this overload supplies the x and y keys its row
// expects: [4] becomes {"x":4,"y":-4}.
Json toJson(const Point& p) { return Json::object({{"x", p.x}, {"y", p.y}}); }

// Each lambda stands for one result shape: a value or error, plain JSON, a status, nothing, a
// custom struct and a throw. The rows in the tests depend on these names, flags and order of
// registration.
OperationTable makeTable() {
  OperationTable table;
  table.add("Join", false,
            bindArguments<std::string, std::int64_t, bool>(
                [](const std::string& s, std::int64_t n, bool upper) -> Result<std::string> {
                  // A returned error gives the failed status with its bare message as body, not a
                  // JSON string; a wrongly typed argument never gets this far.
                  if (n < 0) return errorf("count %d is negative", n);
                  std::string out;
                  for (std::int64_t i = 0; i < n; ++i) out += upper ? "<A>" : s;
                  return out;
                }));
  table.add("Half", false, bindArguments<double>([](double d) { return Json(d / 2); }));
  // A null argument arrives here as an empty vector and counts 0, whereas Half refuses null.
  table.add("Count", false,
            bindArguments<std::vector<std::string>>(
                [](const std::vector<std::string>& v) { return Json(v.size()); }));
  table.add("Check", false, bindArguments<std::string>([](const std::string& s) -> Status {
              if (s.empty()) return Error{"name is required"};
              return okStatus();
            }));
  // The true flag marks an operation that needs a window, so names(false) leaves it out.
  table.add("Nothing", true, bindArguments<>([] {}));
  table.add("Where", false, bindArguments<std::int64_t>([](std::int64_t x) {
              return Point{x, -x};
            }));
  // Kind 0 throws a standard exception, whose text becomes the body. Any other kind throws an int,
  // which carries no text, so the body falls back to naming the operation.
  table.add("Throw", false, bindArguments<std::int64_t>([](std::int64_t kind) -> Status {
              if (kind == 0) throw std::out_of_range("row 7 is out of range");
              throw 42;
            }));
  return table;
}

// The body is JSON text when the status is ok and a plain message otherwise, so a returned string
// has quotes in its row and an error has none.
struct CallCase {
  std::string operation;
  std::string arguments;
  Status_ status;
  std::string body;
};

TEST(OperationTableTest, DecodesArgumentsAndEncodesResults) {
  const OperationTable table = makeTable();
  // Whole numbers may be written as 3.0, but 2.5, "2" and 9223372036854775808, one above the
  // largest signed 64-bit value, are the wrong type. The argument count must match exactly, and
  // operation names are case-sensitive, so join is unknown.
  const CallCase cases[] = {
      {"Join", R"(["ab", 2, false])", Status_::ok, R"("abab")"},
      {"Join", R"(["ab", 3.0, false])", Status_::ok, R"("ababab")"},
      {"Join", R"(["ab", 2, true])", Status_::ok, R"("\u003cA\u003e\u003cA\u003e")"},
      {"Join", R"(["ab", -1, false])", Status_::failed, "count -1 is negative"},
      {"Join", R"(["ab", 2.5, false])", Status_::badArguments, "argument of the wrong type"},
      {"Join", R"(["ab", "2", false])", Status_::badArguments, "argument of the wrong type"},
      {"Join", R"(["ab", 2, 0])", Status_::badArguments, "argument of the wrong type"},
      {"Join", R"(["ab", 9223372036854775808, false])", Status_::badArguments,
       "argument of the wrong type"},
      {"Join", R"(["ab", 2])", Status_::badArguments, "expected an array of 3 argument(s)"},
      {"Join", R"(["ab", 2, false, 1])", Status_::badArguments,
       "expected an array of 3 argument(s)"},
      {"Half", "[5]", Status_::ok, "2.5"},
      {"Half", "[3]", Status_::ok, "1.5"},
      {"Half", "[null]", Status_::badArguments, "argument of the wrong type"},
      {"Count", R"([["a","b"]])", Status_::ok, "2"},
      {"Count", "[null]", Status_::ok, "0"},
      {"Count", "[[]]", Status_::ok, "0"},
      {"Count", R"([["a",1]])", Status_::badArguments, "argument of the wrong type"},
      {"Count", R"(["a"])", Status_::badArguments, "argument of the wrong type"},
      {"Check", R"(["x"])", Status_::ok, "null"},
      {"Check", R"([""])", Status_::failed, "name is required"},
      {"Nothing", "[]", Status_::ok, "null"},
      {"Nothing", " [ ] ", Status_::ok, "null"},
      {"Where", "[4]", Status_::ok, R"({"x":4,"y":-4})"},
      {"Nothing", "{}", Status_::badArguments, "arguments must be a JSON array"},
      {"Nothing", "null", Status_::badArguments, "arguments must be a JSON array"},
      {"Nothing", "[] []", Status_::badArguments, "arguments: trailing JSON value"},
      {"Throw", "[0]", Status_::failed, "row 7 is out of range"},
      {"Throw", "[1]", Status_::failed, "unexpected error in Throw"},
      {"Missing", "[]", Status_::unknownOperation, "unknown operation Missing"},
      {"join", R"(["ab", 2, false])", Status_::unknownOperation, "unknown operation join"},
  };
  for (const auto& c : cases) {
    CallResult r = table.call(c.operation, std::string_view(c.arguments));
    EXPECT_EQ(r.status, c.status) << c.operation << " " << c.arguments << " → " << r.body;
    EXPECT_EQ(r.body, c.body) << c.operation << " " << c.arguments;
  }
}

TEST(OperationTableTest, ListsNamesWithAndWithoutWindowOperations) {
  const OperationTable table = makeTable();
  // Names come back in order of registration, not sorted, so moving an add call in makeTable
  // breaks this list.
  EXPECT_EQ(table.names(true),
            (std::vector<std::string>{"Join", "Half", "Count", "Check", "Nothing", "Where", "Throw"}));
  EXPECT_EQ(table.names(false),
            (std::vector<std::string>{"Join", "Half", "Count", "Check", "Where", "Throw"}));
  EXPECT_TRUE(table.needsWindow("Nothing"));
  EXPECT_FALSE(table.needsWindow("Join"));
  // Asking about an unregistered name answers false instead of failing.
  EXPECT_FALSE(table.needsWindow("Missing"));
  EXPECT_TRUE(table.contains("Half"));
  EXPECT_FALSE(table.contains("half"));
}

TEST(OperationTableTest, MalformedArgumentTextIsRefused) {
  const OperationTable table = makeTable();
  // Nothing takes no arguments, so a count check would also refuse this text; the expected message
  // shows that parsing fails first. Only its beginning is compared, leaving the parser's detail
  // free.
  CallResult r = table.call("Nothing", std::string_view("[1,"));
  EXPECT_EQ(r.status, Status_::badArguments);
  EXPECT_TRUE(r.body.starts_with("arguments: parse error")) << r.body;
}

struct DecodeIntegerCase {
  Json in;
  bool ok;
  std::int64_t value;
};

TEST(DecodeArgumentTest, IntegersAcceptWholeNumbersOnly) {
  // The two unsigned rows sit on either side of the signed limit: 9223372036854775807 still fits,
  // one more does not. Negative zero decodes to plain 0, and true is not taken as 1.
  const DecodeIntegerCase cases[] = {
      {Json(7), true, 7},
      {Json(-7), true, -7},
      {Json(3.0), true, 3},
      {Json(-0.0), true, 0},
      {Json(2.5), false, 0},
      {Json(1e300), false, 0},
      {Json(std::uint64_t{9223372036854775807u}), true, 9223372036854775807},
      {Json(std::uint64_t{9223372036854775808u}), false, 0},
      {Json("3"), false, 0},
      {Json(true), false, 0},
      {Json(nullptr), false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t out = 0;
    EXPECT_EQ(decodeArgument(c.in, out), c.ok) << c.in.dump();
    // The value is compared only after success, so what a refused decode leaves in out is not
    // pinned.
    if (c.ok) {
      EXPECT_EQ(out, c.value) << c.in.dump();
    }
  }
}

}  // namespace
}  // namespace tb
