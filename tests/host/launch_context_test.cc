/*
 * Checks how a process's arguments become the JSON that tells a window what to show. One group of
 * functions reads flags such as --document-tool= out of an argument list, another writes the same
 * flags for a process to be started, and launchContextForTool turns the values read into a context
 * for encodeJson. The readers differ in what they do with a bad value: tool and relation report an
 * error, record, source and team hand the text on, and the update health path is passed over. Most
 * tests are tables whose row name is printed on failure, and one test joins writers, readers and
 * context.
 */
#include "app/launch_context.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tb {
namespace {

// A row with an error expects the reader to fail with exactly that message, and its value is then
// not looked at. A row without one expects success, where an empty value stands for a flag that
// was not given.
struct ReaderCase {
  const char* name;
  Arguments args;
  std::string value;
  std::optional<std::string> error;
};

// R is left open so that any result with ok(), value() and error() fits. A failed ASSERT leaves
// only this function, so the caller's loop still goes on to its remaining rows.
template <class R>
void expectReader(const ReaderCase& c, const R& result) {
  if (c.error) {
    // Must come before error() is read, which has a meaning only for a failed result.
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().message, *c.error) << c.name;
  } else {
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
    EXPECT_EQ(result.value(), c.value) << c.name;
  }
}

// A missing flag succeeds with an empty value, but a flag given with an empty or blank value is an
// error. Trimming comes before the lookup and covers Unicode white space, so " nope\n" is reported
// as "nope". The first matching flag decides alone: bad followed by quotation fails, and
// sales-contract followed by x succeeds. The value runs to the end of the argument, so
// "quotation=1" is looked up whole.
TEST(DocumentToolFromArgs, ReadsFirstFlagTrimmedAndKnownOnly) {
  const ReaderCase cases[] = {
      {"no arguments", {}, "", std::nullopt},
      {"unrelated arguments", {"--verbose", "quotation", "--document-toolx"}, "", std::nullopt},
      {"plain", {"--document-tool=quotation"}, "quotation", std::nullopt},
      {"margin guard is known", {"--document-tool=margin-guard"}, "margin-guard", std::nullopt},
      {"spaces inside the argument", {"--document-tool= quotation "}, "quotation", std::nullopt},
      {"unicode white space", {"--document-tool=\u3000\u00a0packing-list\u0085\t"}, "packing-list",
       std::nullopt},
      {"capital letter", {"--document-tool=Quotation"}, "", "unknown document tool \"Quotation\""},
      {"empty value", {"--document-tool="}, "", "unknown document tool \"\""},
      {"blank value", {"--document-tool=  "}, "", "unknown document tool \"\""},
      {"error quotes the trimmed value", {"--document-tool= nope\n"}, "",
       "unknown document tool \"nope\""},
      {"first wins although second valid", {"--document-tool=bad", "--document-tool=quotation"}, "",
       "unknown document tool \"bad\""},
      {"first wins although second invalid", {"--document-tool=sales-contract", "--document-tool=x"},
       "sales-contract", std::nullopt},
      {"prefix is case-sensitive", {"--Document-Tool=bad", "--document-tool=quotation"}, "quotation",
       std::nullopt},
      {"value with equals sign", {"--document-tool=quotation=1"}, "",
       "unknown document tool \"quotation=1\""},
  };
  for (const auto& c : cases) expectReader(c, documentToolFromArgs(c.args));
}

// Follows the same rules as the tool reader, with duplicate and conversion as the accepted values.
// The rejected text is escaped inside its quotes: a"b is reported as "a\"b", so a quote in the
// value cannot be taken for the end of it.
TEST(DocumentRelationFromArgs, AcceptsOnlyTheTwoRelations) {
  const ReaderCase cases[] = {
      {"absent", {"--document-source=abc"}, "", std::nullopt},
      {"duplicate", {"--document-relation=duplicate"}, "duplicate", std::nullopt},
      {"conversion trimmed", {"--document-relation=  conversion\n"}, "conversion", std::nullopt},
      {"copy", {"--document-relation=copy"}, "", "unknown document relation \"copy\""},
      {"empty value", {"--document-relation="}, "", "unknown document relation \"\""},
      {"case matters", {"--document-relation=Conversion"}, "",
       "unknown document relation \"Conversion\""},
      {"first wins", {"--document-relation=copy", "--document-relation=duplicate"}, "",
       "unknown document relation \"copy\""},
      {"quoting escapes", {"--document-relation=a\"b"}, "", "unknown document relation \"a\\\"b\""},
  };
  for (const auto& c : cases) expectReader(c, documentRelationFromArgs(c.args));
}

// The optional keeps "not given" apart from "given but empty": --team= yields an empty string and
// still hides the /x.json after it. The last row reads back what teamProcessArg wrote, showing
// that a path with a space and non-ASCII letters survives as a single argument.
TEST(TeamFlagFromArgs, FirstTeamFileTrimmedAbsentWhenNotGiven) {
  const struct {
    const char* name;
    Arguments args;
    std::optional<std::string> file;
  } cases[] = {
      {"absent", {"--document-tool=quotation", "--teams=/x.json"}, std::nullopt},
      {"given", {"--team=/etc/team/acme.json"}, "/etc/team/acme.json"},
      {"trimmed", {"--team= /srv/team.json\n"}, "/srv/team.json"},
      {"empty stays given", {"--team=", "--team=/x.json"}, ""},
      {"first wins", {"--team=/a.json", "--team=/b.json"}, "/a.json"},
      {"case matters", {"--Team=/a.json"}, std::nullopt},
      {"as handed to a window", {"--document-tool=quotation", teamProcessArg("/home/王丽/team a.json")},
       "/home/王丽/team a.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(teamFlagFromArgs(c.args), c.file) << c.name;
}

// These readers return plain strings, so a missing flag and an empty one look the same to the
// caller. An empty first flag still counts as the first: the r2 behind it is not used.
TEST(DocumentRecordAndSourceFromArgs, FirstOccurrenceTrimmedMayBeEmpty) {
  struct Case {
    const char* name;
    Arguments args;
    std::string record;
    std::string source;
  };
  const Case cases[] = {
      {"absent", {"--document-tool=quotation"}, "", ""},
      {"empty record", {"--document-tool=quotation", "--document-record="}, "", ""},
      {"trimmed", {"--document-record= r1 ", "--document-source=\ts1\n"}, "r1", "s1"},
      {"first wins even when empty", {"--document-record=", "--document-record=r2"}, "", ""},
      {"first of several", {"--document-source=a", "--document-source=b"}, "", "a"},
      {"flags do not leak into each other", {"--document-record=x"}, "x", ""},
  };
  for (const auto& c : cases) {
    // Both readers run on every row, so a row that gives one flag also proves that the other
    // reader stays empty.
    EXPECT_EQ(documentRecordFromArgs(c.args), c.record) << c.name;
    EXPECT_EQ(documentSourceFromArgs(c.args), c.source) << c.name;
  }
}

// The values are positional: tool, record, source, relation, and those missing at the end count as
// empty. An empty tool means the main window, whatever follows. For {"proforma-invoice", "", "
// s1", "conversion "} the record key is left out and the other two values are trimmed. The JSON is
// compared as text, so the order of the keys matters too.
TEST(LaunchContext, BuiltFromLaunchValuesAndEncodedWithoutEmptyKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> values;
    std::string json;
  };
  const Case cases[] = {
      {"no values", {}, R"({"mode":"main"})"},
      {"empty tool ignores the rest", {"", "r", "s", "conversion"}, R"({"mode":"main"})"},
      {"new document", {"quotation", ""}, R"({"mode":"document","toolId":"quotation"})"},
      {"stored document", {"quotation", " r1 "},
       R"({"mode":"document","toolId":"quotation","recordId":"r1"})"},
      {"derived document", {"proforma-invoice", "", " s1", "conversion "},
       R"({"mode":"document","toolId":"proforma-invoice","sourceRecordId":"s1","relationType":"conversion"})"},
      {"all four", {"quotation", "r", "s", "duplicate"},
       R"({"mode":"document","toolId":"quotation","recordId":"r","sourceRecordId":"s","relationType":"duplicate"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJson(toJson(launchContextForTool(c.values))), c.json) << c.name;
  }
}

// Looks at the fields themselves, since the encoded form would not show whether a left-out key was
// really empty.
TEST(LaunchContext, MainContextHasOnlyTheMode) {
  LaunchContext context = launchContextForTool({});
  EXPECT_EQ(context.mode, "main");
  EXPECT_TRUE(context.toolId.empty() && context.recordId.empty() &&
              context.sourceRecordId.empty() && context.relationType.empty());
}

// The record is trimmed and its flag dropped when nothing remains, while the tool is passed on
// untouched: " quotation" keeps its space, which documentToolFromArgs trims when reading.
TEST(ProcessArgs, DocumentToolArguments) {
  struct Case {
    const char* name;
    std::string tool;
    std::string record;
    Arguments expected;
  };
  const Case cases[] = {
      {"tool only", "quotation", "", {"--document-tool=quotation"}},
      {"blank record dropped", "quotation", " \t ", {"--document-tool=quotation"}},
      {"record trimmed", "packing-list", " abc ",
       {"--document-tool=packing-list", "--document-record=abc"}},
      {"tool taken as given", " quotation", "", {"--document-tool= quotation"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(documentToolProcessArgs(c.tool, c.record), c.expected) << c.name;
  }
  // Leaving out the record has the same effect as passing an empty one.
  EXPECT_EQ(documentToolProcessArgs("margin-guard"), Arguments{"--document-tool=margin-guard"});
}

// Unlike the record flag above, these three are written even when empty. Nothing is checked at
// this point; an empty tool or relation becomes an error when the new process reads it.
TEST(ProcessArgs, DerivativeArgumentsAreThreeTrimmedValues) {
  EXPECT_EQ(documentDerivativeProcessArgs(" sales-contract ", "\tsrc-1\n", " conversion"),
            (Arguments{"--document-tool=sales-contract", "--document-source=src-1",
                       "--document-relation=conversion"}));
  EXPECT_EQ(documentDerivativeProcessArgs("", "", ""),
            (Arguments{"--document-tool=", "--document-source=", "--document-relation="}));
}

TEST(ProcessArgs, RoundTripThroughTheReaders) {
  Arguments args = documentDerivativeProcessArgs("commercial-invoice", " s-9 ", "conversion");
  auto tool = documentToolFromArgs(args);
  auto relation = documentRelationFromArgs(args);
  // Both must have succeeded before value() is taken from them below.
  ASSERT_TRUE(tool.ok() && relation.ok());
  // The list must keep the order tool, record, source, relation. No record flag was written, so
  // its reader gives an empty string and the JSON has no recordId.
  EXPECT_EQ(encodeJson(toJson(launchContextForTool(
                {tool.value(), documentRecordFromArgs(args), documentSourceFromArgs(args),
                 relation.value()}))),
            R"({"mode":"document","toolId":"commercial-invoice","sourceRecordId":"s-9","relationType":"conversion"})");
}

// An unacceptable path is skipped without an error and the search goes on, so /etc/x.healthy gives
// way to /tmp/tb/a.healthy. Paths are cleaned before they are judged:
// /tmp/tb//x/./../update.HEALTHY becomes /tmp/tb/update.HEALTHY, its capitals kept, while
// /tmp/tb/../evil.healthy becomes /tmp/evil.healthy and falls outside. A leading space is not
// trimmed and makes the path unacceptable.
TEST(UpdateHealthFromArgs, FirstAcceptablePathCleaned) {
  struct Case {
    const char* name;
    Arguments args;
    std::string expected;
  };
  const Case cases[] = {
      {"absent", {"--document-tool=quotation"}, ""},
      {"plain", {"--update-health=/tmp/tb/update.healthy"}, "/tmp/tb/update.healthy"},
      {"cleaned", {"--update-health=/tmp/tb//x/./../update.HEALTHY"}, "/tmp/tb/update.HEALTHY"},
      {"outside the temporary folder", {"--update-health=/home/u/update.healthy"}, ""},
      {"skips unacceptable then takes the next",
       {"--update-health=/etc/x.healthy", "--update-health=/tmp/tb/a.healthy",
        "--update-health=/tmp/tb/b.healthy"},
       "/tmp/tb/a.healthy"},
      {"dot-dot escape refused", {"--update-health=/tmp/tb/../evil.healthy"}, ""},
      {"not trimmed", {"--update-health= /tmp/tb/a.healthy"}, ""},
      {"prefix is case-sensitive", {"--Update-Health=/tmp/tb/a.healthy"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(updateHealthFromArgs(c.args, "/tmp/tb/"), c.expected) << c.name;
}

}  // namespace
}  // namespace tb
