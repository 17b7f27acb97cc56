/*
 * Starts opener programs through openDetached and checks what they receive, how a failed start is
 * reported and which session they run in. Small recording programs stand in for the desktop's own
 * opener. They run detached from the test, so a successful return means only that the program was
 * started; the tests then wait for its record before they look at it.
 */
#include "platform/desktop_open.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_folders.h"
#include "test_opener.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

TEST(DesktopOpenTest, TargetIsOneArgumentAndNeverSeenByAShell) {
  testing::TempFolder temp;
  testing::RecordingOpener recorder(temp.path());
  // If a shell ever read the second target, its touch commands would create the two files checked
  // at the end.
  const std::string targets[] = {
      "/data/产品素材库/p 1/real-photo/a.jpg",
      "/data/x; touch " + (temp.path() / "pwned").string() + "/$(touch " +
          (temp.path() / "pwned2").string() + ")",
      "/data/'quoted' \"double\" `tick` | & > <",
      "-not-an-option",
  };
  for (const auto& target : targets)
    ASSERT_TRUE(openDetached(recorder.opener(), target).ok()) << target;
  auto calls = recorder.waitForCalls(4);
  ASSERT_EQ(calls.size(), 4u);
  // The four programs run side by side and may record in any order. A multiset ignores the order
  // but still counts duplicates.
  std::multiset<std::string> seen;
  for (const auto& call : calls) {
    ASSERT_EQ(call.size(), 1u);
    seen.insert(call.front());
  }
  EXPECT_EQ(seen, std::multiset<std::string>(std::begin(targets), std::end(targets)));
  EXPECT_FALSE(fs::exists(temp.path() / "pwned"));
  EXPECT_FALSE(fs::exists(temp.path() / "pwned2"));
}

TEST(DesktopOpenTest, LeadingArgumentsComeFirstAndMissingProgramsFail) {
  testing::TempFolder temp;
  testing::RecordingOpener recorder(temp.path());
  DesktopOpener opener = recorder.opener();
  opener.command.push_back("open");
  ASSERT_TRUE(openDetached(opener, "/folder").ok());
  EXPECT_EQ(recorder.waitForCalls(1), (std::vector<std::vector<std::string>>{{"open", "/folder"}}));

  // A program that cannot be started is reported to the caller at once, and an empty command has a
  // message of its own.
  auto missing = openDetached(DesktopOpener{{"/nonexistent/opener"}}, "/x");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "/nonexistent/opener: no such file or directory");
  EXPECT_EQ(openDetached(DesktopOpener{{}}, "/x").error().message, "no opener program");
}

TEST(DesktopOpenTest, TheOpenerRunsInASessionOfItsOwn) {
  testing::TempFolder temp;
  fs::path record = temp.path() / "sid";
  fs::path script = temp.path() / "sid.sh";
  // The script writes field 6 of its own stat line, the session id. It writes to a temporary name
  // and renames it, so the loop below cannot find a half-written file.
  std::ofstream(script) << "#!/bin/sh\nread -r line < /proc/$$/stat\nset -- $line\necho $6 > '"
                        << record.string() << ".tmp'\nmv '" << record.string() << ".tmp' '"
                        << record.string() << "'\n";
  fs::permissions(script, fs::perms(0755));
  ASSERT_TRUE(openDetached(DesktopOpener{{script.string()}}, "/x").ok());
  // Waits at most 1000 times 10 ms, about 10 s.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string sid;
  std::ifstream(record) >> sid;
  std::string ownStat;
  std::getline(std::ifstream("/proc/self/stat"), ownStat);
  // The program name in parentheses may contain blanks, so counting starts after the last ")" and
  // the blank behind it.
  std::istringstream fields(ownStat.substr(ownStat.rfind(')') + 2));
  std::string state, parent, group, ownSession;
  fields >> state >> parent >> group >> ownSession;
  // An empty id would also differ from the test's own session and let the last check pass for
  // nothing.
  ASSERT_FALSE(sid.empty());
  EXPECT_NE(sid, ownSession);
}

}  // namespace
}  // namespace tb
