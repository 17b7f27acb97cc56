// The scripted backup and restore with the real executable: exit statuses and messages,
// refusal while another process of the tenant runs, a backup taken while another process
// keeps saving, and kill -9 of the restoring process at several points followed by a start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/backup_create.h"
#include "backup/backup_layout.h"
#include "backup/backup_restore.h"
#include "backup/backup_verify.h"
#include "backup_fixture.h"
#include "platform/durable_files.h"
#include "serve_harness.h"
#include "storage/sqlite_backup.h"

// Drives the built program as a child process and then judges what it left on disk through the
// stores, digests and integrity checks. The fixture lays out an old data folder and a backup of a
// new one, so a restore shows as a change from OLD to NEW. One-shot commands go through
// runProgram, which gathers output and exit status; the saving process needs a two-way pipe and
// goes through LoopProcess instead. Order matters throughout: fingerprints and digests are taken
// before the command they judge, and a background process must report that it is up before the
// command under test starts.
extern char** environ;

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;
using testing::ServeProcess;

// The status stays -1 when the program has not ended in time, which matches none of the statuses
// the tests expect.
struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string output;
};

// Runs the program to its end with standard output and error on one pipe.
ProgramRun runProgram(const std::vector<std::string>& args) {
  ServeProcess process(args, true);
  ProgramRun run;
  // The 60 seconds apply to each line, not to the whole run. An empty result ends the loop, and
  // each line gets its newline back so that tests can compare whole messages.
  for (std::optional<std::string> line; (line = process.firstLine(std::chrono::seconds(60)));) run.output += *line + "\n";
  std::optional<int> status = process.waitForExit(std::chrono::seconds(60));
  // Death by a signal is folded into the same number as a shell does it: SIGKILL is 9, so a killed
  // program reads as 137 and cannot be mistaken for exit status 1.
  if (status) run.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
  return run;
}

// The program finds the data under the isolated config folder, so the tests pass no data path on
// the command line. OLD lies there; NEW lies in scratch and is also packed as new.zip, the input
// of the restore tests.
class BackupCommandTest : public ::testing::Test {
 protected:
  fs::path data() const { return folders_.config() / "TarnwickBox"; }
  fs::path scratch() const { return folders_.root() / "scratch"; }

  void SetUp() override {
    fs::create_directories(scratch());
    // A failed ASSERT inside the seeding helper returns from that helper alone, but gtest then
    // skips the test body because SetUp recorded a fatal failure.
    testing::seedTenantData(data(), "OLD");
    testing::seedTenantData(scratch() / "new", "NEW");
    ASSERT_TRUE(writeBackup({scratch() / "new", "tarnwick", "0.3.7", ""}, newBackup()).ok());
  }
  fs::path newBackup() const { return scratch() / "new.zip"; }

  IsolatedUserFolders folders_;
};

TEST_F(BackupCommandTest, BackupAndRestoreExitZeroAndArgumentMistakesExitNonZero) {
  const fs::path file = scratch() / "cli.zip";
  ProgramRun backup = runProgram({"--backup=" + file.string()});
  EXPECT_EQ(backup.status, 0) << backup.output;
  EXPECT_NE(backup.output.find("Backup written: " + file.string()), std::string::npos) << backup.output;
  EXPECT_TRUE(verifyBackupInPlace(file, "tarnwick").ok());

  // Comparable with the restored folder although the paths differ, because the fingerprint
  // replaces the folder's own path with a placeholder.
  const std::string expected = testing::storeFingerprint(scratch() / "new");
  ProgramRun restore = runProgram({"--restore=" + newBackup().string()});
  EXPECT_EQ(restore.status, 0) << restore.output;
  EXPECT_NE(restore.output.find("Backup restored: "), std::string::npos) << restore.output;
  EXPECT_EQ(testing::storeFingerprint(data()), expected);

  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--backup="}, "Error: --backup needs a file name\n"},
      {{"--restore="}, "Error: --restore needs a file name\n"},
      {{"--backup=a.zip", "--restore=b.zip"}, "Error: --backup and --restore cannot be combined\n"},
      {{"--restore=" + (scratch() / "missing.zip").string()}, "Error: open backup "},
      {{"--backup=" + (scratch() / "no-folder" / "x.zip").string()}, "Error: write backup: create "},
  };
  for (const Case& c : cases) {
    ProgramRun run = runProgram(c.args);
    EXPECT_EQ(run.status, 1) << c.args[0];
    // Compares a prefix, since the last two messages go on with details such as the path. The
    // first three include their newline, which pins the complete first line.
    EXPECT_EQ(run.output.substr(0, c.message.size()), c.message) << run.output;
  }
}

TEST_F(BackupCommandTest, RestoreIsRefusedWhileAnotherProcessOfTheTenantRuns) {
  const std::string refusal = "Error: " + std::string(kOtherProcessesRunning) + "\n";
  std::string before;
  {
    ServeProcess serve({"--serve", "--port=0"});
    // Waiting for the first line makes sure the server is up. Without it the restore could run
    // before there is anything to refuse it, and the digest could catch files still being set up.
    ASSERT_TRUE(serve.firstLine(std::chrono::seconds(30)).has_value());
    before = testing::treeDigest(data());
    ProgramRun restore = runProgram({"--restore=" + newBackup().string()});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.output, refusal);
  }
  // A process that holds the lock without serving (a window) counts the same.
  auto held = TenantProcessLock::shared(data());
  // The test process itself is the other process here. The lock object has to live until the
  // restore has been refused, so it stays in the test's own scope.
  ASSERT_TRUE(held.ok());
  ProgramRun restore = runProgram({"--restore=" + newBackup().string()});
  EXPECT_EQ(restore.status, 1);
  EXPECT_EQ(restore.output, refusal);
  // One comparison covers both refusals: the digest hashes file contents and not just store
  // records, so even a partly begun restore would show.
  EXPECT_EQ(testing::treeDigest(data()), before);
}

// A child with a pipe on its standard input and one on its standard output.
class LoopProcess {
 public:
  // When the pipes or the spawn fail, pid_ stays or becomes -1. No exception is thrown; the caller
  // notices because line() returns an empty string instead of the expected greeting.
  explicit LoopProcess(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child must not keep the parent's ends. If it held the write end of its own input,
    // closing input_ in the parent would not give it end of file and it would keep running.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // posix_spawn takes pointers to mutable characters, so the arguments are copied. The copies
    // must not be changed after their addresses are gathered, and the list has to end with a null
    // pointer.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&pid_, copies[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends for the same reason: with out[1] still open here,
    // reading the output would not reach its end after the child exits.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = fdopen(out[0], "r");
  }
  // Killing a child that has already exited is harmless, because its pid stays reserved until the
  // waitpid here collects it.
  ~LoopProcess() {
    finish();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The newline is kept, so an empty result means end of output and a blank line still differs
  // from it. A line longer than 511 characters comes back in pieces.
  std::string line() {
    char buffer[512];
    if (output_ == nullptr || fgets(buffer, sizeof buffer, output_) == nullptr) return "";
    return buffer;
  }
  // Closes its input (it stops) and returns the rest of its output.
  std::string finish() {
    // The input is closed before the rest is read; the other way round, the read would wait on a
    // process that has not been told to stop. Resetting both members lets the destructor call this
    // again after a test has.
    if (input_ >= 0) close(input_);
    input_ = -1;
    std::string rest;
    for (std::string l; !(l = line()).empty();) rest += l;
    if (output_ != nullptr) fclose(output_);
    output_ = nullptr;
    return rest;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
};

TEST_F(BackupCommandTest, BackupTakenWhileAnotherProcessSavesRestoresToAConsistentState) {
  LoopProcess saver({TARNWICK_DOCUMENT_SAVE_LOOP, (data() / "documents.db").string()});
  ASSERT_EQ(saver.line(), "ready\n");
  const fs::path file = scratch() / "busy.zip";
  ProgramRun backup = runProgram({"--backup=" + file.string()});
  // Stopping the saver after the backup has returned keeps the saves running during the whole
  // copy. The remaining output holds the count of saves.
  const std::string saves = saver.finish();
  ASSERT_EQ(backup.status, 0) << backup.output;
  ASSERT_EQ(saves.substr(0, 6), "saves ") << saves;

  // Restored elsewhere: every database whole, the document as one of its saves left it.
  const fs::path restored = scratch() / "restored";
  // A separate folder keeps the live database, which has moved on since the backup, out of the
  // comparison.
  fs::create_directories(restored);
  auto done = restoreBackup({file, restored, "tarnwick", "0.3.7"});
  ASSERT_TRUE(done.ok()) << done.error().message;
  auto documents = SqliteDocumentStore::open(restored / "documents.db");
  ASSERT_TRUE(documents.ok());
  auto list = (*documents)->list();
  ASSERT_TRUE(list.ok());
  auto loop = std::find_if(list->begin(), list->end(), [](const DocumentRecord& d) { return d.documentNumber == "QT-LOOP"; });
  ASSERT_NE(loop, list->end());
  auto versions = (*documents)->versions(loop->id);
  ASSERT_TRUE(versions.ok());
  // Each save adds one version, so the record's version number must equal the number of version
  // rows. A copy that caught one without the other would differ.
  ASSERT_EQ(static_cast<std::int64_t>(versions->size()), loop->version);
  // One of the saves, whole.
  const long total = std::stol(saves.substr(6));
  const std::string prefix = "{\"n\":";
  ASSERT_TRUE(loop->payload.starts_with(prefix)) << loop->payload;
  // stol stops at the first character that is no digit. If the saver reports "saves 40", total is
  // 40 and a payload beginning {"n":17 gives 17, which lies within 0 to 39.
  const long n = std::stol(loop->payload.substr(prefix.size()));
  EXPECT_GE(n, 0);
  EXPECT_LT(n, total);
  EXPECT_TRUE(checkDatabaseIntegrity(restored / "documents.db").ok());
}

TEST_F(BackupCommandTest, KilledRestoreIsRolledBackOrFinishedAtTheNextStart) {
  const std::string oldPrint = testing::storeFingerprint(data());
  const std::string newPrint = testing::storeFingerprint(scratch() / "new");
  // The outcome turns between "aside:5" and "in:1": a kill while old files are being set aside
  // must bring OLD back, and a kill once new files have begun to move in must end in NEW.
  struct Case {
    std::string point;
    bool restored;
  } cases[] = {
      {"staged", false}, {"aside:1", false}, {"aside:5", false}, {"in:1", true}, {"in:4", true}, {"cleanup", true},
  };
  const fs::path oldBackup = scratch() / "old.zip";
  // Taken once, before the first kill, so that each case can be reset whatever state the previous
  // one ended in.
  ASSERT_TRUE(writeBackup({data(), "tarnwick", "0.3.7", ""}, oldBackup).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    // Back to the old data for each case.
    ASSERT_TRUE(restoreBackup({oldBackup, data(), "tarnwick", "0.3.7"}).ok());
    ASSERT_EQ(testing::storeFingerprint(data()), oldPrint);

    // The child inherits this variable from the test process. It is unset straight after the run
    // so that the recovering start does not carry the crash point too.
    folders_.environment().set("TARNWICK_TEST_CRASH_AT", c.point);
    ProgramRun killed = runProgram({"--restore=" + newBackup().string()});
    folders_.environment().unset("TARNWICK_TEST_CRASH_AT");
    // Proves the crash point was reached. A misspelt point would let the restore finish with
    // status 0, and the rest of the case would then test nothing.
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.output;

    // The next start of any process of the tenant finishes or undoes it.
    ProgramRun next = runProgram({"--backup=" + (scratch() / "after.zip").string()});
    ASSERT_EQ(next.status, 0) << next.output;
    fs::remove(scratch() / "after.zip");
    EXPECT_FALSE(fs::exists(data() / std::string(kRestoreMarker)));
    for (const auto& entry : fs::directory_iterator(data())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with(".restore-") || name.starts_with(".backup-work-")) << name;
    }
    for (std::string_view db : kBackupDatabases) {
      EXPECT_TRUE(checkDatabaseIntegrity(data() / std::string(db)).ok()) << db;
    }
    // The fingerprint covers the stores, the asset files and the window state together, so a mix
    // of old and new parts matches neither print.
    EXPECT_EQ(testing::storeFingerprint(data()), c.restored ? newPrint : oldPrint);
  }
}

}  // namespace
}  // namespace tb
