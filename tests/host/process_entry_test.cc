// The real executable's start-up failures: one line on standard error with its prefix,
// exit status 0, nothing on standard output and no window (no display is even offered).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_folders.h"

// Passed to posix_spawn below, so the program inherits this process's environment, including the
// display variables the test has unset.
extern char** environ;

namespace tb {
namespace {

// The status stays -1 when the program can't be started, so a failed spawn can't pass for exit
// status 0.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program to its end with both output streams sent to files in scratch, then reads them
// back. Standard input is left as inherited.
Outcome runProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  std::vector<char*> argv;
  std::string program = TARNWICK_EXECUTABLE;
  argv.push_back(program.data());
  // posix_spawn wants mutable, null-terminated strings. The argument pointers refer into these
  // copies, which must stay alive and unresized until the spawn.
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  auto outPath = scratch / "out.txt", errPath = scratch / "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Truncating matters because the cases reuse one scratch folder; a shorter message would
  // otherwise keep the tail of the previous one.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Outcome outcome;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // Waiting comes before reading, so the files hold everything the program wrote.
    waitpid(pid, &status, 0);
    // Death by a signal maps to 128 plus its number, as shells do: signal 11 gives 139, never
    // confused with a normal 0.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = slurp(outPath);
  outcome.err = slurp(errPath);
  return outcome;
}

TEST(ProcessEntryTest, StartUpFailuresPrintOneLineAndEndNormally) {
  testing::IsolatedUserFolders folders;
  folders.environment().unset("DISPLAY");
  folders.environment().unset("WAYLAND_DISPLAY");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // In the second row the first tool flag decides, although a valid one follows. A source and a
  // relation are accepted only together.
  const Case cases[] = {
      {{"--document-tool=Quotation"}, "Error: unknown document tool \"Quotation\"\n"},
      {{"--document-tool=bogus", "--document-tool=quotation"}, "Error: unknown document tool \"bogus\"\n"},
      {{"--document-relation=copy"}, "Error: unknown document relation \"copy\"\n"},
      {{"--document-source=abc"}, "Error: document derivative requires source and relation\n"},
      {{"--document-tool=quotation", "--document-relation=duplicate"},
       "Error: document derivative requires source and relation\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    // Output goes to the temporary folder, not the configuration folder, which must still be empty
    // at the end.
    Outcome outcome = runProgram(c.args, folders.tmp());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
  }
  // A failed start-up writes nothing to disk.
  EXPECT_TRUE(std::filesystem::is_empty(folders.config()));
}

}  // namespace
}  // namespace tb
