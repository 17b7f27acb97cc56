// Two processes that loaded the same version of a document save at the same moment.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "documents/sqlite_document_store.h"
#include "test_folders.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child gets
// the same environment.
extern char** environ;

namespace tb {
namespace {

// A document_save_racer child with pipes on its standard input and output.
class Racer {
 public:
  // A constructor cannot return an error, so a failed pipe or spawn leaves pid_ at -1 or a stream
  // null, and started() reports it.
  explicit Racer(std::vector<std::string> argv) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // These run in the child in the order added, after both dup2 steps: the child keeps only its
    // standard streams and no spare copy of a pipe end.
    for (int fd : {input[0], input[1], output[0], output[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. With output[1] still open here, readLine() would wait
    // for ever after a child's death instead of returning "(no output)".
    close(input[0]);
    close(output[1]);
    in_ = fdopen(input[1], "w");
    out_ = fdopen(output[0], "r");
  }
  // The input is closed before the wait, and the wait collects the child so that no zombie
  // remains.
  ~Racer() {
    if (in_ != nullptr) fclose(in_);
    if (out_ != nullptr) fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool started() const { return pid_ > 0 && in_ != nullptr && out_ != nullptr; }
  std::string readLine() {
    char buffer[1024];
    if (fgets(buffer, sizeof buffer, out_) == nullptr) return "(no output)";
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  void go() {
    fputs("go\n", in_);
    // A stream on a pipe is buffered, so without the flush the word would stay here while both
    // sides wait.
    fflush(in_);
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

struct Round {
  const char* storedStatus;
  const char* incomingStatus;
  std::int64_t winnerVersion;  // the version a successful save gets
};

TEST(DocumentSaveRace, ExactlyOneOfTwoProcessesWinsAndNothingIsLost) {
  testing::TempFolder folder;
  std::string db = (folder.path() / "documents.db").string();
  auto store = SqliteDocumentStore::open(db);
  ASSERT_TRUE(store.ok()) << store.error().message;
  // Saving over a draft rewrites version 1 in place; saving over a finalised document opens
  // version 2.
  const Round kinds[] = {{"草稿", "草稿", 1}, {"已定稿", "草稿", 2}};
  constexpr int kRoundsPerKind = 25;
  std::map<std::string, int> outcomes;
  int documents = 0;
  for (const Round& kind : kinds) {
    for (int round = 0; round < kRoundsPerKind; ++round) {
      DocumentRecord record;
      record.id = "doc-" + std::to_string(++documents);
      record.toolId = "quotation";
      record.status = kind.storedStatus;
      record.payload = "{}";
      auto loaded = (*store)->save(record, nowUtc());
      ASSERT_TRUE(loaded.ok()) << loaded.error().message;

      std::vector<std::unique_ptr<Racer>> racers;
      for (const char* name : {"first", "second"}) {
        // Both racers get the same version and updatedAt, as if each had loaded the document
        // before the other saved.
        racers.push_back(std::make_unique<Racer>(std::vector<std::string>{
            TARNWICK_DOCUMENT_SAVE_RACER, db, loaded->id, std::to_string(loaded->version),
            loaded->updatedAt, kind.incomingStatus, std::string("{\"by\":\"") + name + "\"}",
            name}));
        ASSERT_TRUE(racers.back()->started());
      }
      // Neither is released until both are ready, so the time a process takes to start does not
      // decide the race.
      for (auto& racer : racers) ASSERT_EQ(racer->readLine(), "ready");
      for (auto& racer : racers) racer->go();
      std::vector<std::string> results;
      for (auto& racer : racers) results.push_back(racer->readLine());

      int wins = 0;
      std::string winner;
      for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string& line = results[i];
        if (line.rfind("saved ", 0) == 0) {
          ++wins;
          winner = i == 0 ? "first" : "second";
          // The space after the number matters: without it, version 1 would also match version 10.
          EXPECT_EQ(line.rfind("saved " + std::to_string(kind.winnerVersion) + " ", 0), 0u) << line;
          ++outcomes["saved"];
        } else {
          // The loser is told what happened; a lock is waited out, never reported.
          EXPECT_EQ(line, "failed " + std::string(kDocumentConflictMessage));
          ++outcomes[line];
        }
      }
      EXPECT_EQ(wins, 1) << kind.storedStatus << " round " << round << ": " << results[0] << " | "
                         << results[1];
      // What is stored is exactly the winner's save: no second version, no lost one.
      auto rows = (*store)->versions(loaded->id);
      ASSERT_TRUE(rows.ok()) << rows.error().message;
      // Without a single winner only the row saved at the start is expected.
      ASSERT_EQ(rows->size(), static_cast<std::size_t>(wins == 1 ? kind.winnerVersion : 1));
      if (wins == 1) {
        // The racer's name, its last argument, is stored as the customer name, so the newest row
        // tells who wrote it.
        EXPECT_EQ(rows->front().customerName, winner);
      }
    }
  }
  // With one winner in each of the 50 rounds, this prints 50 saves and 50 conflicts.
  for (const auto& [outcome, count] : outcomes) std::printf("  %3d × %s\n", count, outcome.c_str());
}

}  // namespace
}  // namespace tb
