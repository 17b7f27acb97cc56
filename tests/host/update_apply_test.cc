// The helper's file swap, health wait and shut-down event, with real files and processes.
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "platform/process_start.h"
#include "support/crypto.h"
#include "test_folders.h"
#include "update/update_apply.h"
#include "update/update_files.h"
#include "update/update_process.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::IsolatedUserFolders;
using testing::readText;
using testing::writeText;

// A shell program that stands in for a new version.
fs::path writeScript(const fs::path& path, const std::string& body) {
  // The interpreter line lets the kernel run this text file directly as a program, which the tests
  // that launch the script depend on.
  writeText(path, "#!/bin/sh\n" + body + "\n");
  // owner_all is mode 0700. The execute bit is the part that matters, because a script without it
  // can't be started by path.
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// Hashes the text rather than encoding it. The result is the SHA-256 digest in hexadecimal, the
// form in which replaceExecutable takes the digest it expects.
std::string hex(const std::string& text) { return sha256Hex(text); }

// Gives each test its own install and health folders. Members are initialised in declaration
// order, so `folders` has to stay first: `install` and `health` are built from its paths, and
// `target` from `install`.
struct HelperFixture : ::testing::Test {
  IsolatedUserFolders folders;
  fs::path install = folders.root() / "install";
  fs::path target = install / "tarnwick-box";
  fs::path health = folders.tmp() / "helper" / "updated.healthy";
  // The six durations are matched to the fields of UpdateHelperTimings by position, so reordering
  // that struct changes their meaning here. Tests that have to reach the health limit copy this
  // value and shorten only healthLimit.
  UpdateHelperTimings quick{5000ms, 2000ms, 2000ms, 20ms, 5000ms, 20ms};

  HelperFixture() {
    fs::create_directories(install);
    // The scripts write the health and pid files by shell redirection, which doesn't create
    // missing folders.
    fs::create_directories(health.parent_path());
  }
  // The script answers health with `answer` after writing its pid next to the file.
  std::string healthScript(const std::string& answer) {
    // The shell strips "--update-health=" from its first argument to get the file path. The pid is
    // written before the answer, so a reader that sees the answer can also find the pid. exec
    // keeps the same process id, so killing the recorded pid ends the sleep itself. `answer` is
    // used as printf's format, so a backslash and n in it become a line break.
    return "p=\"${1#--update-health=}\"\necho $$ > \"$p.pid\"\nprintf '" + answer + "' > \"$p\"\nexec sleep 30";
  }
  // Ends the sleep that a health script turns into; otherwise it would live on for up to thirty
  // seconds after its test.
  void stopScript() {
    std::string pid = readText(health.string() + ".pid");
    // An empty pid text is skipped because stoi would throw on it. The line break that echo leaves
    // after the number is ignored by stoi.
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
  }
};

// Feeds complete argument lists to the parser, mostly with one value spoilt, and compares the
// exact message. An empty expected error means that the request is accepted.
TEST(UpdateApplyRequest, ValidatesOnlyWhenTheFlagIsPresent) {
  IsolatedUserFolders folders;
  const std::string tmp = folders.tmp().string();
  // The file lies below the temporary folder given to the parser. The case with
  // /opt/updated.healthy keeps the extension and changes only the folder, so the location alone
  // causes its refusal.
  const std::string healthArg = "--health=" + tmp + "/h/updated.healthy";
  const std::string sha = "--sha256=" + std::string(64, 'a');
  struct Case {
    const char* name;
    Arguments args;
    const char* error;
  };
  // In the last case --size is given twice, first 0 and then 9. It is accepted, so the later value
  // replaces the earlier one before the range is checked; 0 alone is refused in the second case.
  const Case cases[] = {
      {"valid", {"--tarnwick-apply-update", "--target=/opt/t/tarnwick-box", "--staged=/opt/t/.tarnwick-box-update-1",
                 healthArg, "--size=10", sha, "--pid=42"}, ""},
      {"size zero", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b", healthArg, "--size=0", sha,
                     "--pid=42"}, "更新助手参数无效"},
      {"size text", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b", healthArg, "--size=ten",
                     sha, "--pid=42"}, "更新助手参数无效"},
      {"pid", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b", healthArg, "--size=1", sha,
               "--pid=-4"}, "更新助手参数无效"},
      {"relative target", {"--tarnwick-apply-update", "--target=t/a", "--staged=/opt/t/b", healthArg, "--size=1", sha,
                           "--pid=4"}, "更新助手参数无效"},
      {"health outside temp", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b",
                               "--health=/opt/updated.healthy", "--size=1", sha, "--pid=4"}, "更新助手参数无效"},
      {"digest length", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b", healthArg, "--size=1",
                         "--sha256=abc", "--pid=4"}, "更新助手参数无效"},
      {"com target", {"--tarnwick-apply-update", "--target=/opt/t/tarnwick-box.com", "--staged=/opt/t/b", healthArg,
                      "--size=1", sha, "--pid=4"}, "更新助手只允许替换 Linux 程序"},
      {"exe staged", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b.exe", healthArg, "--size=1",
                      sha, "--pid=4"}, "更新助手只允许替换 Linux 程序"},
      {"last wins", {"--tarnwick-apply-update", "--target=/opt/t/a", "--staged=/opt/t/b", healthArg, "--size=0",
                     "--size=9", sha, "--pid=4"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<ParsedApplyRequest> parsed = parseUpdateApplyRequest(c.args, tmp);
    EXPECT_EQ(parsed.ok() ? std::string() : parsed.error().message, c.error);
  }
  // Without --tarnwick-apply-update a size of 0 is no error, since an ordinary start must not fail
  // on the helper's rules. The pid is one more than INT64_MAX (9223372036854775807) and comes back
  // clamped to that maximum.
  Result<ParsedApplyRequest> absent = parseUpdateApplyRequest({"--size=0", "--pid=9223372036854775808"}, tmp);
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->present);
  EXPECT_EQ(absent->request.pid, INT64_MAX);
}

TEST_F(HelperFixture, ReplacesTheProgramAndDropsTheBackupOnceHealthy) {
  writeText(target, "old program");
  const fs::path staged = install / ".tarnwick-box-update-x";
  writeText(staged, "new program");
  fs::path launched;
  // "new program" is 11 bytes long, and both the size and the digest have to match before the
  // swap. The callback takes the place of the real launch and runs between the swap and the
  // removal of the backup.
  Status status = replaceExecutable(target, staged, 11, hex("new program"),
                                    [&](const fs::path& t) {
                                      launched = t;
                                      // The backup must still exist while the new version is being
                                      // launched, because a failed launch is undone from it.
                                      EXPECT_EQ(readText(t.string() + ".previous"), "old program");
                                      return okStatus();
                                    }, quick);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(launched, target);
  EXPECT_EQ(readText(target), "new program");
  EXPECT_FALSE(fs::exists(target.string() + ".previous"));
  // The staged file is used up by the swap, so no copy of the update stays in the install folder.
  EXPECT_FALSE(fs::exists(staged));
}

TEST_F(HelperFixture, RestoresThePreviousProgramWhenTheLaunchFails) {
  writeText(target, "old program");
  // A backup left by an earlier run must be replaced, not reused. If it survived the swap, the
  // rollback would bring back "stale backup" instead of "old program".
  writeText(target.string() + ".previous", "stale backup");
  const fs::path staged = install / ".tarnwick-box-update-x";
  writeText(staged, "new program");
  Status status = replaceExecutable(target, staged, 11, hex("new program"),
                                    [](const fs::path&) { return Status(Error{"boom"}); }, quick);
  // The launch error is appended to the rollback message, so the cause stays visible after the old
  // program is back.
  EXPECT_EQ(status.error().message, "新版本启动失败，已恢复原版本: boom");
  EXPECT_EQ(readText(target), "old program");
  EXPECT_FALSE(fs::exists(target.string() + ".previous"));
}

// Size, digest and readability are checked before anything is moved or launched. The three calls
// can share one target because a refused update leaves it as it was.
TEST_F(HelperFixture, ReplacesNothingWhenTheStagedFileDoesNotVerify) {
  writeText(target, "old program");
  const fs::path staged = install / ".tarnwick-box-update-x";
  writeText(staged, "new program");
  bool launched = false;
  auto launch = [&](const fs::path&) {
    launched = true;
    return okStatus();
  };
  // The staged text has 11 bytes, so an expected size of 12 fails although the digest is right.
  EXPECT_EQ(replaceExecutable(target, staged, 12, hex("new program"), launch, quick).error().message,
            "更新程序大小校验失败");
  // Here the size is right and the digest belongs to another text, which gets past the size check
  // to the digest check.
  EXPECT_EQ(replaceExecutable(target, staged, 11, hex("other"), launch, quick).error().message,
            "更新程序 SHA-256 校验失败");
  // Only the prefix is compared, as the reason after it comes from the failed read.
  EXPECT_TRUE(replaceExecutable(target, install / "missing", 11, hex("x"), launch, quick)
                  .error().message.starts_with("读取更新程序失败: "));
  EXPECT_FALSE(launched);
  EXPECT_EQ(readText(target), "old program");
}

TEST_F(HelperFixture, VerifiesDigestsInEitherCase) {
  const fs::path file = install / "f";
  writeText(file, "abc");
  std::string upper = hex("abc");
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(verifyFile(file, 3, upper).ok());
}

TEST_F(HelperFixture, HealthyWhenTheNewVersionWritesOk) {
  writeScript(target, healthScript("ok"));
  Status status = launchAndWaitForHealth(target, health, quick);
  // Stopped before the result is checked, so the sleeping script is gone whichever way the check
  // turns out.
  stopScript();
  EXPECT_TRUE(status.ok()) << status.error().message;
}

TEST_F(HelperFixture, ANewVersionThatExitsFirstFails) {
  // The script ends without writing the health file. The error must report the exit status at once
  // rather than wait for the limit and call it a timeout.
  writeScript(target, "exit 3");
  EXPECT_EQ(launchAndWaitForHealth(target, health, quick).error().message,
            "新版本在启动确认前退出: exit status 3");
}

TEST_F(HelperFixture, TheNewVersionStartsInItsInstallFolder) {
  // $0 is the path the script was started with, so the folder is recorded beside the target as
  // tarnwick-box.cwd. This happens before the health answer, so the record is complete once the
  // launch reports success.
  writeScript(target, "pwd > \"$0.cwd\"\n" + healthScript("ok"));
  Status status = launchAndWaitForHealth(target, health, quick);
  // Has to come before ASSERT_TRUE, which leaves the test on failure and would skip the kill.
  stopScript();
  ASSERT_TRUE(status.ok()) << status.error().message;
  std::string folder = readText(target.string() + ".cwd");
  ASSERT_TRUE(folder.ends_with('\n')) << folder;
  folder.pop_back();
  // Compares the folders themselves and not their spelling, because pwd may print another path to
  // the same folder when a symbolic link is involved.
  EXPECT_TRUE(fs::equivalent(folder, install)) << folder;
}

TEST_F(HelperFixture, ANewVersionThatCannotStartIsNamed) {
  EXPECT_EQ(launchAndWaitForHealth(install / "missing", health, quick).error().message,
            "start " + (install / "missing").string() + ": no such file or directory");
}

TEST_F(HelperFixture, OkWithALineBreakIsNotHealthAndTimesOut) {
  // The doubled backslash reaches the shell's printf as \n, so the file holds "ok" and a line
  // break. Health needs exactly "ok", so this counts as no answer.
  writeScript(target, healthScript("ok\\n"));
  UpdateHelperTimings shortWait = quick;
  shortWait.healthLimit = 600ms;
  EXPECT_EQ(launchAndWaitForHealth(target, health, shortWait).error().message, "新版本启动确认超时");
  // The silent version was killed.
  std::string pid = readText(health.string() + ".pid");
  ASSERT_FALSE(pid.empty());
  // Signal 0 delivers nothing and only asks whether the process exists. A killed process keeps its
  // pid until it is collected, so the loop allows up to 200 x 10 ms, about two seconds, for it to
  // vanish.
  for (int i = 0; i < 200 && ::kill(std::stoi(pid), 0) == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_NE(::kill(std::stoi(pid), 0), 0);
}

// Joins the real swap to the real launch and health wait. The new program runs but never answers,
// so the timeout has to travel back through replaceExecutable and trigger the rollback.
TEST_F(HelperFixture, SilentNewVersionIsRolledBack) {
  writeText(target, "#!/bin/sh\nexit 0\n");
  const fs::path staged = install / ".tarnwick-box-update-x";
  const std::string silent = "#!/bin/sh\nexec sleep 30\n";
  writeText(staged, silent);
  fs::permissions(staged, fs::perms::owner_all);
  UpdateHelperTimings shortWait = quick;
  shortWait.healthLimit = 500ms;
  Status status = replaceExecutable(target, staged, static_cast<std::int64_t>(silent.size()), hex(silent),
                                    [&](const fs::path& t) { return launchAndWaitForHealth(t, health, shortWait); },
                                    shortWait);
  EXPECT_EQ(status.error().message, "新版本启动失败，已恢复原版本: 新版本启动确认超时");
  EXPECT_EQ(readText(target), "#!/bin/sh\nexit 0\n");
  EXPECT_FALSE(fs::exists(target.string() + ".previous"));
}

TEST_F(HelperFixture, WaitsForTheStarterToEnd) {
  // The number is above the largest pid Linux hands out, 4194304. A process that doesn't exist
  // counts as one that has already ended.
  EXPECT_TRUE(waitForProcessExit(999999999, 100ms).ok());  // no such process
  // 0.3 seconds is longer than the 50 ms wait, which must time out, and far shorter than the 5000
  // ms wait, which must succeed.
  const fs::path sleeper = writeScript(install / "sleeper", "exec sleep 0.3");
  Result<std::int64_t> pid = startProcess(sleeper, {}, {.workingDirectory = install, .detached = false});
  ASSERT_TRUE(pid.ok());
  EXPECT_EQ(waitForProcessExit(*pid, 50ms).error().message, "等待主程序退出超时");
  // Waiting for the exit must leave the child's status available, because waitForChild reads it on
  // the next line.
  EXPECT_TRUE(waitForProcessExit(*pid, 5000ms).ok());
  EXPECT_EQ(*waitForChild(*pid), "exit status 0");
}

TEST_F(HelperFixture, CopyRefusesAnExistingDestination) {
  writeText(install / "a", "bytes");
  ASSERT_TRUE(copyFile(install / "a", install / "b").ok());
  EXPECT_EQ(readText(install / "b"), "bytes");
  // Masking with perms::all keeps the nine read, write and execute bits. The copy must be 0700,
  // executable by its owner and closed to others.
  EXPECT_EQ(fs::status(install / "b").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_FALSE(copyFile(install / "a", install / "b").ok());
  EXPECT_FALSE(copyFile(install / "missing", install / "c").ok());
  // A copy that fails on its source must not leave an empty destination, which would make the next
  // attempt fail as already existing.
  EXPECT_FALSE(fs::exists(install / "c"));
}

// Runs reactions and lets the test wait for them.
struct Reactions {
  // Guards `count`, which the reactions change and waitFor reads, possibly on different threads.
  std::mutex mu;
  std::condition_variable changed;
  int count = 0;
  // The returned function keeps a pointer to this object, so the object must outlive any watcher
  // that may still call it. The tests declare it before the watcher for that reason.
  std::function<void()> reaction() {
    return [this] {
      std::lock_guard<std::mutex> lock(mu);
      ++count;
      changed.notify_all();
    };
  }
  bool waitFor(int wanted, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mu);
    // The condition is tested before sleeping, so a reaction that ran before this call is not
    // missed. It returns false once the limit passes with fewer than `wanted` reactions.
    return changed.wait_for(lock, limit, [&] { return count >= wanted; });
  }
};

TEST(UpdateShutdownEvent, EveryWatcherReactsOnceAndTheSignalStays) {
  IsolatedUserFolders folders;
  // Starts from a cleared event; a signal still standing would set off both watchers at once.
  ASSERT_TRUE(resetUpdateShutdown().ok());
  Reactions first, second;
  Result<WatcherClose> a = startUpdateShutdownWatcher(first.reaction());
  Result<WatcherClose> b = startUpdateShutdownWatcher(second.reaction());
  ASSERT_TRUE(a.ok() && b.ok());
  // Neither watcher may react merely because it was started, so this wait is expected to run its
  // full 100 ms.
  EXPECT_FALSE(first.waitFor(1, 100ms));
  ASSERT_TRUE(signalUpdateShutdown().ok());
  EXPECT_TRUE(first.waitFor(1, 5000ms));
  EXPECT_TRUE(second.waitFor(1, 5000ms));
  // Still signalled: a window that starts now closes at once.
  Reactions late;
  Result<WatcherClose> c = startUpdateShutdownWatcher(late.reaction());
  ASSERT_TRUE(c.ok());
  EXPECT_TRUE(late.waitFor(1, 5000ms));
  (*a)();
  (*a)();
  (*b)();
  (*c)();
  // Compared for equality, since waitFor would also accept a higher count. The event stayed
  // signalled and this watcher was closed twice, yet it has reacted just once.
  EXPECT_EQ(first.count, 1);
}

TEST(UpdateShutdownEvent, AClosedWatcherAndAResetEventDoNotReact) {
  IsolatedUserFolders folders;
  ASSERT_TRUE(signalUpdateShutdown().ok());
  ASSERT_TRUE(resetUpdateShutdown().ok());
  ASSERT_TRUE(resetUpdateShutdown().ok());  // resetting twice is fine
  Reactions closed;
  // Started after the reset, so the earlier signal is no longer there for it to see. It is closed
  // before the next signal and must miss that one too.
  Result<WatcherClose> watcher = startUpdateShutdownWatcher(closed.reaction());
  ASSERT_TRUE(watcher.ok());
  (*watcher)();
  ASSERT_TRUE(signalUpdateShutdown().ok());
  EXPECT_FALSE(closed.waitFor(1, 300ms));
  struct stat info {};
  ASSERT_EQ(::stat(updateEvent()->c_str(), &info), 0);
  // The event is a file, and st_mode also holds its type, so 0777 masks out the permission bits.
  // Only the owner may read or write it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(UpdateShutdownEvent, FallsBackToAPrivateFolderInTheTemporaryFolder) {
  IsolatedUserFolders folders;
  // Without this variable there is no runtime folder for the user, which forces the fallback.
  folders.environment().unset("XDG_RUNTIME_DIR");
  Result<fs::path> event = updateEvent();
  ASSERT_TRUE(event.ok()) << event.error().message;
  // Two steps up from the event is the temporary folder, so the event sits in a folder of its own
  // there and not directly among other users' files.
  EXPECT_EQ(event->parent_path().parent_path(), folders.tmp());
  EXPECT_EQ(fs::status(event->parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace tb
