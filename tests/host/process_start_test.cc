// Starting processes, with real scripts that report how they were started.
#include "platform/process_start.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_folders.h"
#include "update/update_process.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::readText;

// What the probe script saw of itself: session id, ignored signals (hex mask), working
// directory and the targets of its standard streams, one a line.
struct Probe {
  // The order matches the script's printf and the reads in readProbe; all three have to change
  // together.
  std::string session, ignored, folder, in, out, err;
};

// Writes an executable shell script that describes its own process in a report beside it. The
// session is field 6 of its stat line. The report is written under another name and then moved
// into place, so a reader that sees it finds it complete.
fs::path writeProbe(const fs::path& folder) {
  const fs::path script = folder / "probe";
  const fs::path report = folder / "report";
  // The stream targets are read before the report redirection replaces the shell's stdout.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "read -r line < /proc/$$/stat\nset -- $line\nsession=$6\n"
                        << "ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)\n"
                        << "in=$(readlink /proc/$$/fd/0)\nout=$(readlink /proc/$$/fd/1)\n"
                        << "err=$(readlink /proc/$$/fd/2)\n"
                        << "printf '%s\\n' \"$session\" \"$ignored\" \"$(pwd)\" \"$in\" \"$out\" \"$err\""
                        << " > '" << report.string() << ".tmp'\n"
                        << "mv '" << report.string() << ".tmp' '" << report.string() << "'\n";
  // The stream above was a temporary, already closed at the end of its statement, so the script is
  // fully written before anything starts it.
  fs::permissions(script, fs::perms(0755));
  return script;
}

Probe readProbe(const fs::path& folder) {
  const fs::path report = folder / "report";
  // A detached process can't be waited for here, so its report is polled for: 1000 tries of 10
  // milliseconds, about ten seconds at most.
  for (int i = 0; i < 1000 && !fs::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::istringstream lines(readText(report));
  Probe p;
  std::getline(lines, p.session);
  std::getline(lines, p.ignored);
  std::getline(lines, p.folder);
  std::getline(lines, p.in);
  std::getline(lines, p.out);
  std::getline(lines, p.err);
  return p;
}

std::string ownSession() {
  std::string stat;
  std::getline(std::ifstream("/proc/self/stat"), stat);
  // The program name in parentheses may itself contain spaces or brackets, so parsing starts two
  // characters after the last closing one. In "12 (a b) S 1 12 9" the remaining fields are state
  // S, parent 1, group 12 and session 9.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string state, parent, group, session;
  fields >> state >> parent >> group >> session;
  return session;
}

bool ignoresSigpipe(const std::string& hexMask) {
  // Signal n occupies bit n - 1 of the mask; SIGPIPE is 13 on Linux, so 1000 in hex means ignored.
  // The emptiness check comes first because stoull throws on an empty string.
  return !hexMask.empty() && ((std::stoull(hexMask, nullptr, 16) >> (SIGPIPE - 1)) & 1) != 0;
}

TEST(ProcessStartTest, DetachedAndChildProcessesAreTiedAsDocumented) {
  // Serve mode ignores SIGPIPE; a detached process must not inherit that, a child does.
  struct IgnoredSigpipe {
    struct sigaction previous {};
    IgnoredSigpipe() {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGPIPE, &ignore, &previous);
    }
    // Puts the earlier handling back even when an assertion leaves the test early, so later tests
    // in this process aren't affected.
    ~IgnoredSigpipe() { sigaction(SIGPIPE, &previous, nullptr); }
  } ignored;
  const std::string ownOut = fs::read_symlink("/proc/self/fd/1").string();
  const fs::path ownFolder = fs::current_path();

  struct Case {
    bool detached;
    bool inFolder;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.detached ? "detached" : "child") + (c.inFolder ? " in folder" : ""));
    // A new folder for each case keeps a report from an earlier case from being taken for this
    // one's.
    testing::TempFolder temp;
    const fs::path script = writeProbe(temp.path());
    ProcessStart how{.workingDirectory = c.inFolder ? temp.path() : fs::path(), .detached = c.detached};
    Result<std::int64_t> pid = startProcess(script, {}, how);
    ASSERT_TRUE(pid.ok()) << pid.error().message;
    if (!c.detached) {
      // Only a child is waited for, which also confirms that the script ran to its end before the
      // report is read.
      EXPECT_EQ(*waitForChild(*pid), "exit status 0");
    }
    const Probe p = readProbe(temp.path());
    ASSERT_FALSE(p.session.empty());
    // Compares the folders themselves rather than their spelling, so a symbolic link in the
    // temporary path makes no difference.
    EXPECT_TRUE(fs::equivalent(p.folder, c.inFolder ? temp.path() : ownFolder)) << p.folder;
    if (c.detached) {
      EXPECT_NE(p.session, ownSession());
      EXPECT_FALSE(ignoresSigpipe(p.ignored)) << p.ignored;
      EXPECT_EQ(p.in, "/dev/null");
      EXPECT_EQ(p.out, "/dev/null");
      EXPECT_EQ(p.err, "/dev/null");
    } else {
      EXPECT_EQ(p.session, ownSession());
      // The child inherits the ignored signal, which shows that the detached result above comes
      // from a reset and not from the script's shell.
      EXPECT_TRUE(ignoresSigpipe(p.ignored)) << p.ignored;
      EXPECT_EQ(p.out, ownOut);
    }
  }
}

TEST(ProcessStartTest, OnlyAPathSearchFindsAProgramByName) {
  testing::TempFolder temp;
  const fs::path bin = temp.path() / "bin";
  fs::create_directories(bin);
  writeProbe(bin);
  testing::ScopedEnvironment env;
  // The probe's own tools stay reachable after it.
  const char* tools = std::getenv("PATH");
  // The probe's folder goes first, so the search reaches it before any other program of that name.
  // The old value is copied into the new string before the variable changes.
  env.set("PATH", bin.string() + ":" + (tools ? tools : "/usr/bin:/bin"));

  for (bool detached : {true, false}) {
    Result<std::int64_t> found = startProcess("probe", {}, {.searchPath = true, .detached = detached});
    ASSERT_TRUE(found.ok()) << found.error().message;
    if (!detached) {
      EXPECT_EQ(*waitForChild(*found), "exit status 0");
    }
    EXPECT_FALSE(readProbe(bin).session.empty());
    // Without this the second round would find the first round's report and pass without looking
    // at its own.
    fs::remove(bin / "report");

    // The folder is still on PATH, but without searchPath the bare name isn't looked up there, so
    // the start fails for detached and child processes alike.
    Result<std::int64_t> missing = startProcess("probe", {}, {.detached = detached});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "probe: no such file or directory");
  }
}

}  // namespace
}  // namespace tb
