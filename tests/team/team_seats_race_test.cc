// Two seats, each its own running program in serve mode on one team book: saves of one
// document raced between the two processes, round after round.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

#include "host/serve_harness.h"
#include "host/test_folders.h"
#include "pg_test_cluster.h"
#include "support/json.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::PgTestCluster;

// One seat's program: its own user folders, its team setting, serving on a free port.
class SeatProcess {
 public:
  // Any step that fails returns early and leaves client_ null, which serving() reports. A
  // constructor cannot use ASSERT, so the test has to check serving() before the first call.
  SeatProcess(const std::string& database, const std::string& seat) {
    folders_ = std::make_unique<testing::IsolatedUserFolders>();
    setting_ = folders_->root() / "team.json";
    PgTestCluster& cluster = PgTestCluster::shared();
    Json setting = {{"host", cluster.socketFolder().string()},
                    {"port", cluster.port()},
                    {"dbname", database},
                    {"user", "postgres"},
                    {"sslmode", "disable"},
                    {"seat", seat}};
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program that reads it is started.
    std::ofstream(setting_) << encodeJson(setting);
    process_ = std::make_unique<testing::ServeProcess>(
        std::vector<std::string>{"--serve", "--team=" + setting_.string()});
    if (!process_->started()) return;
    // The address and token come from the first line the program prints, so waiting for it also
    // waits until the program is up.
    auto line = process_->firstLine(std::chrono::seconds(60));
    if (!line) return;
    address_ = testing::servingAddress(*line);
    if (!address_) return;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", address_->port);
    client_->set_read_timeout(30);
  }

  bool serving() const { return client_ != nullptr; }

  // The operation's answer: status and body.
  std::pair<int, Json> call(const std::string& operation, const Json& arguments) {
    // Dereferences address_ and client_, so it may be used only once serving() is true.
    const httplib::Headers auth = {{"Authorization", "Bearer " + address_->token}};
    auto answer = client_->Post("/api/" + operation, auth, encodeJson(arguments), "application/json");
    // Status 0 stands for no HTTP answer at all, which keeps a broken connection apart from a
    // refusal by the server.
    if (!answer) return {0, Json()};
    auto body = parseJsonStrict(answer->body);
    return {answer->status, body.ok() ? *body : Json(answer->body)};
  }

 private:
  // Members are destroyed in reverse order: the client goes first, then the process, and the
  // folders last, so they outlive the program using them.
  std::unique_ptr<testing::IsolatedUserFolders> folders_;
  fs::path setting_;
  std::unique_ptr<testing::ServeProcess> process_;
  std::optional<testing::ServingAddress> address_;
  std::unique_ptr<httplib::Client> client_;
};

TEST(TeamSeatsRaceTest, OfTwoProgramsSavingOneDocumentExactlyOneWinsEachRound) {
  const std::string database = PgTestCluster::shared().createDatabase();
  SeatProcess wang(database, "王丽");
  ASSERT_TRUE(wang.serving());
  SeatProcess li(database, "李雷");
  ASSERT_TRUE(li.serving());

  Json record = {{"toolId", "quotation"}, {"documentNumber", "Q-RACE"}, {"customerName", "start"},
                 {"currency", "USD"}, {"amount", 1}, {"status", "草稿"}, {"payload", "{}"}};
  auto [status, created] = wang.call("SaveDocument", Json::array({record}));
  ASSERT_EQ(status, 200) << encodeJson(created);
  Json latest = created;
  std::array<SeatProcess*, 2> seats = {&wang, &li};
  const std::array<std::string, 2> names = {"王丽", "李雷"};
  std::array<int, 2> wins = {0, 0};
  // Rounds 4, 9 and so on up to 99 finalise, 20 of the 100.
  for (int round = 0; round < 100; ++round) {
    std::array<std::future<std::pair<int, Json>>, 2> saves;
    for (int s = 0; s < 2; ++s) {
      // Both seats start from a copy of the same stored document, so whichever save comes second
      // is out of date.
      Json attempt = latest;
      attempt["customerName"] = names[s] + " " + std::to_string(round);
      attempt["payload"] = encodeJson(Json{{"round", round}, {"seat", names[s]}});
      // Every fifth round finalises, so the race also covers opening a new version.
      if (round % 5 == 4) attempt["status"] = "已定稿";
      // launch::async forces a thread for each save; a deferred call would run only at get(), one
      // after the other, with no race. The attempt is captured by value because it ends with this
      // loop pass.
      saves[s] = std::async(std::launch::async, [&, s, attempt] {
        return seats[s]->call("SaveDocument", Json::array({attempt}));
      });
    }
    // Both answers are collected before latest is changed, so neither save is still running when
    // the next round's base is chosen.
    std::array<std::pair<int, Json>, 2> answers = {saves[0].get(), saves[1].get()};
    int winners = 0;
    for (int s = 0; s < 2; ++s) {
      if (answers[s].first == 200) {
        ++winners;
        ++wins[s];
        EXPECT_EQ(answers[s].second.value("updatedBy", ""), names[s]) << "round " << round;
        latest = answers[s].second;
      } else {
        EXPECT_EQ(answers[s].first, 422) << "round " << round;
        EXPECT_EQ(answers[s].second.value("error", ""),
                  "document was updated in another window; reopen it before saving")
            << "round " << round;
      }
    }
    // Fatal, because the next round builds on the winner's document; without exactly one winner
    // the later rounds would mean nothing.
    ASSERT_EQ(winners, 1) << "round " << round;
    // Both programs read the winner's save.
    for (SeatProcess* seat : seats) {
      auto [got, stored] = seat->call("GetDocument", Json::array({latest["id"], 0}));
      ASSERT_EQ(got, 200);
      EXPECT_EQ(stored["updatedAt"], latest["updatedAt"]);
      EXPECT_EQ(stored["customerName"], latest["customerName"]);
    }
  }
  // Only the sum is fixed. How the wins divide between the seats depends on timing and is left
  // open.
  EXPECT_EQ(wins[0] + wins[1], 100);
  auto [got, versions] = li.call("ListDocumentVersions", Json::array({latest["id"]}));
  ASSERT_EQ(got, 200);
  // Newest first, numbered without gaps up to the winner of the last round.
  ASSERT_EQ(versions.size(), latest["version"].get<std::size_t>());
  // With 3 versions, index 0 must hold version 3, index 1 version 2 and index 2 version 1.
  for (std::size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(versions[i]["version"], static_cast<std::int64_t>(versions.size() - i));
  }
  // Guards against a run in which finalising never opened a version, when the numbering check
  // above would pass with a single entry.
  EXPECT_GT(versions.size(), 1u);
}

}  // namespace
}  // namespace tb
