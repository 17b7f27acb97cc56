// The document operations of the application object: the store behind the bound operations,
// the document windows they start as real processes, and their reach in serve mode.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "framework/asset_pack.h"
#include "platform/process_start.h"
#include "serve/serve_router.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;

// A record as first saved: without "id" and "version", so the store makes a new record at version
// 1. The payload is JSON text inside a JSON string, hence its escaped quotes.
constexpr const char* kQuotation =
    R"({"toolId":"quotation","documentNumber":"QT-1","customerId":"","customerName":"Acme",)"
    R"("currency":"USD","amount":99.5,"status":"已定稿","payload":"{\"n\":1}"})";

// Binds a fresh App to an operation table and lets a probe program stand in for the document
// window. The probe writes down how it was started, and the tests compare that with the call.
class AppDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The started process finds its output path through the inherited environment, so this must be
    // set before any operation starts one.
    folders_.environment().set("TARNWICK_PROBE_OUT", probeOut().string());
    // The lambda reads executable_ at each call, so a test can change the program later without
    // setting a new locator.
    app_.setExecutableLocator([this]() -> Result<fs::path> {
      ++locates_;
      return executable_;
    });
    app_.bindOperations(table_);
  }
  fs::path probeOut() const { return folders_.tmp() / "probe.txt"; }

  CallResult call(const char* operation, const std::string& arguments) {
    return table_.call(operation, std::string_view(arguments));
  }
  // Arguments travel as a JSON array by position, so the record is wrapped in brackets. Returns
  // the record as stored, with its id and version.
  Json saved(const std::string& recordJson) {
    CallResult result = call("SaveDocument", "[" + recordJson + "]");
    EXPECT_EQ(result.status, CallResult::Outcome::ok) << result.body;
    return parseJsonStrict(result.body).value();
  }
  // What the probe recorded, once it has written its file.
  std::vector<std::string> probeLines() {
    // The operation returns without waiting for the window, so the file is polled for up to 20
    // seconds; a timeout gives an empty list.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(probeOut()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::string> lines;
    std::ifstream file(probeOut());
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // Removed so that the next case waits for its own probe instead of reading this one's answer.
    fs::remove(probeOut());
    return lines;
  }
  // Keeps the order of the arguments: "arg=--document-tool=quotation" gives
  // "--document-tool=quotation", and lines without the prefix are skipped.
  static std::vector<std::string> argsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> args;
    for (const auto& line : lines) {
      if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
    }
    return args;
  }

  // Declared first: members are built in this order and destroyed in reverse, so the isolated
  // folders exist before the App and outlive it.
  IsolatedUserFolders folders_;
  App app_{{}, defaultBrand()};
  OperationTable table_;
  fs::path executable_ = TARNWICK_ARGV_PROBE;
  // Counts how often the App asked which program to start; 0 shows that a call ended before that
  // step.
  int locates_ = 0;
};

TEST_F(AppDocumentsTest, StoreOperationsAnswerWithRecordJson) {
  EXPECT_EQ(call("ListDocuments", "[]").body, "[]");
  Json first = saved(kQuotation);
  std::string id = first["id"];
  EXPECT_EQ(first["version"], 1);
  EXPECT_EQ(first["status"], "已定稿");

  // Sending back the stored id and version makes this an update, so the same record moves from
  // version 1 to 2.
  Json next = first;
  next["status"] = "草稿";
  Json second = saved(encodeJson(next));
  EXPECT_EQ(second["version"], 2);

  // The listing shows a record once, at its newest version; the version listing holds them all,
  // newest first.
  EXPECT_EQ(call("ListDocuments", "[]").body, "[" + encodeJson(second) + "]");
  EXPECT_EQ(call("ListDocumentVersions", "[\"" + id + "\"]").body,
            "[" + encodeJson(second) + "," + encodeJson(first) + "]");
  EXPECT_EQ(call("ListDocumentVersions", R"(["unknown"])").body, "[]");
  EXPECT_EQ(call("GetDocument", "[\"" + id + "\",1]").body, encodeJson(first));
  // Version 0 asks for the newest, here version 2, while 1 above picks exactly that version.
  EXPECT_EQ(call("GetDocument", "[\"" + id + "\",0]").body, encodeJson(second));

  // A null message marks a step that must succeed.
  struct Failure {
    const char* operation;
    std::string arguments;
    const char* message;
  };
  // The rows run in order on one store. Saving `first` again is refused because it carries version
  // 1 while the store is at 2. The first delete takes the draft version 2; the second is refused
  // since what remains is not a draft.
  const Failure failures[] = {
      {"GetDocument", "[\"" + id + "\",3]", "document record not found"},
      {"GetDocument", R"(["  ",0])", "document record not found"},
      {"SaveDocument", encodeJson(Json::array({first})),
       "document was updated in another window; reopen it before saving"},
      {"SaveDocument", R"([{"toolId":"margin-guard","payload":"{}"}])", "invalid document tool"},
      {"DeleteDocumentDraft", "[\"" + id + "\"]", nullptr},
      {"DeleteDocumentDraft", "[\"" + id + "\"]", "only draft documents can be deleted"},
  };
  for (const auto& f : failures) {
    CallResult result = call(f.operation, f.arguments);
    if (f.message == nullptr) {
      EXPECT_EQ(result.status, CallResult::Outcome::ok) << f.operation << ": " << result.body;
    } else {
      EXPECT_EQ(result.status, CallResult::Outcome::failed) << f.operation;
      EXPECT_EQ(result.body, f.message) << f.operation;
    }
  }
  // A string where a number belongs is a different outcome from a failed operation: badArguments,
  // not failed.
  EXPECT_EQ(call("GetDocument", R"(["x","1"])").status, CallResult::Outcome::badArguments);
  EXPECT_EQ(call("SaveDocument", R"([{"version":"1"}])").status, CallResult::Outcome::badArguments);
}

TEST_F(AppDocumentsTest, OnlyTheWindowStartingOperationsNeedAWindow) {
  for (const char* name : {"OpenDocumentTool", "OpenDocumentRecord", "OpenDocumentDerivative"}) {
    EXPECT_TRUE(table_.needsWindow(name)) << name;
  }
  for (const char* name : {"ListDocuments", "GetDocument", "ListDocumentVersions", "SaveDocument",
                           "DeleteDocumentDraft"}) {
    // Checked as well because a false needsWindow alone would not prove that the name is bound.
    EXPECT_TRUE(table_.contains(name)) << name;
    EXPECT_FALSE(table_.needsWindow(name)) << name;
  }
}

TEST_F(AppDocumentsTest, WindowsStartAsDetachedProcessesWithTheirArguments) {
  Json quotation = saved(kQuotation);
  std::string id = quotation["id"];
  Json spaced = parseJsonStrict(kQuotation).value();
  // The spaces are stored as given and come back in "--document-tool= packing-list ", which also
  // shows that an argument with spaces arrives in one piece.
  spaced["toolId"] = " packing-list ";
  std::string packingId = saved(encodeJson(spaced))["id"];
  struct Case {
    const char* operation;
    std::string arguments;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"OpenDocumentTool", R"(["margin-guard"])", {"--document-tool=margin-guard"}},
      {"OpenDocumentTool", R"(["quotation"])", {"--document-tool=quotation"}},
      {"OpenDocumentRecord",
       "[\"" + id + "\"]",
       {"--document-tool=quotation", "--document-record=" + id}},
      {"OpenDocumentRecord",
       "[\"" + packingId + "\"]",
       {"--document-tool= packing-list ", "--document-record=" + packingId}},
      {"OpenDocumentDerivative",
       "[\"" + id + "\",\"proforma-invoice\",\"conversion\"]",
       {"--document-tool=proforma-invoice", "--document-source=" + id,
        "--document-relation=conversion"}},
      {"OpenDocumentDerivative",
       "[\"" + id + "\",\"quotation\",\"duplicate\"]",
       {"--document-tool=quotation", "--document-source=" + id, "--document-relation=duplicate"}},
  };
  // A process on the team server hands its setting on, so that its windows share its stores.
  for (const Arguments& inherited : {Arguments{}, Arguments{"--team=/srv/team a.json"}}) {
    // The second round repeats every case with an inherited argument, which must follow the
    // operation's own ones. Its path contains a space, so splitting it would show.
    app_.setWindowArguments(inherited);
    for (const auto& c : cases) {
      CallResult result = call(c.operation, c.arguments);
      ASSERT_EQ(result.status, CallResult::Outcome::ok) << c.operation << ": " << result.body;
      std::vector<std::string> lines = probeLines();
      // Must stop the test here, because the lines are read by index below.
      ASSERT_FALSE(lines.empty()) << c.operation << ": the probe never wrote its file";
      std::vector<std::string> expected = c.expected;
      expected.insert(expected.end(), inherited.begin(), inherited.end());
      EXPECT_EQ(argsOf(lines), expected) << c.operation;
      // The probe's lines have fixed places: 0 the process id after a four-character prefix, 1 the
      // session, 2 the working directory, 3 to 5 the standard descriptors.
      EXPECT_EQ(lines[1], "session=own");
      EXPECT_EQ(lines[2], "cwd=" + fs::current_path().string());
      for (int fd = 0; fd < 3; ++fd)
        EXPECT_EQ(lines[3 + fd], "fd" + std::to_string(fd) + "=/dev/null");
      // Nobody waits for the window, yet it does not stay behind as a zombie.
      fs::path proc = "/proc/" + lines[0].substr(4);
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      // A zombie keeps its /proc entry until its parent has waited for it, so the entry disappears
      // only once the child has both exited and been reaped.
      while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_FALSE(fs::exists(proc)) << c.operation << ": child not reaped";
    }
  }
}

TEST_F(AppDocumentsTest, RefusalsStartNothing) {
  std::string quotationId = saved(kQuotation)["id"];
  Json packing = parseJsonStrict(kQuotation).value();
  packing["toolId"] = "packing-list";
  std::string packingId = saved(encodeJson(packing))["id"];
  struct Case {
    const char* operation;
    std::string arguments;
    const char* message;
  };
  // Tool names must match exactly, including case and spaces. "margin-guard" can be opened as a
  // tool but is no target for a derivative, and a duplicate must keep the tool of its source.
  const Case cases[] = {
      {"OpenDocumentTool", R"([" quotation"])", R"(unknown document tool " quotation")"},
      {"OpenDocumentTool", R"(["Quotation"])", R"(unknown document tool "Quotation")"},
      {"OpenDocumentTool", R"([""])", R"(unknown document tool "")"},
      {"OpenDocumentRecord", R"(["missing"])", "document record not found"},
      {"OpenDocumentRecord", R"([""])", "document record not found"},
      {"OpenDocumentDerivative", R"(["missing","quotation","duplicate"])",
       "document record not found"},
      {"OpenDocumentDerivative", "[\"" + packingId + "\",\"commercial-invoice\",\"conversion\"]",
       "unsupported document conversion"},
      {"OpenDocumentDerivative", "[\"" + quotationId + "\",\"sales-contract\",\"duplicate\"]",
       "duplicate target must match source tool"},
      {"OpenDocumentDerivative", "[\"" + quotationId + "\",\"margin-guard\",\"conversion\"]",
       "invalid document tool"},
      {"OpenDocumentDerivative", "[\"" + quotationId + "\",\"proforma-invoice\",\"Conversion\"]",
       "invalid document relation type"},
  };
  for (const auto& c : cases) {
    CallResult result = call(c.operation, c.arguments);
    EXPECT_EQ(result.status, CallResult::Outcome::failed) << c.operation << c.arguments;
    EXPECT_EQ(result.body, c.message) << c.operation << c.arguments;
  }
  // The stronger of the two checks: a detached child could still write its file after this point,
  // but no start happens without asking for the program first.
  EXPECT_EQ(locates_, 0);
  EXPECT_FALSE(fs::exists(probeOut()));
}

TEST_F(AppDocumentsTest, StartFailuresNameTheStep) {
  std::string id = saved(kQuotation)["id"];
  // Takes effect although SetUp has already installed the locator, which reads this member when
  // called.
  executable_ = folders_.root() / "missing-program";
  struct Case {
    const char* operation;
    std::string arguments;
    std::string message;
  };
  // Each operation puts its own prefix before the same system error, so the message tells which
  // action failed.
  const Case cases[] = {
      {"OpenDocumentTool", R"(["quotation"])",
       "start document tool: " + executable_.string() + ": no such file or directory"},
      {"OpenDocumentRecord", "[\"" + id + "\"]",
       "open document record: " + executable_.string() + ": no such file or directory"},
      {"OpenDocumentDerivative", "[\"" + id + "\",\"sales-contract\",\"conversion\"]",
       "open document derivative: " + executable_.string() + ": no such file or directory"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call(c.operation, c.arguments).body, c.message) << c.operation;

  // A failing locator is reported as its own step, without the "start document tool" prefix.
  app_.setExecutableLocator([]() -> Result<fs::path> { return Error{"no /proc"}; });
  EXPECT_EQ(call("OpenDocumentTool", R"(["quotation"])").body, "locate executable: no /proc");
}

// What the windows start when no locator is set; the default itself is not started here,
// since this test program would then run again.
TEST(AppDocumentsDefaults, RunningExecutablePathNamesThisProgramsFile) {
  auto path = runningExecutablePath();
  ASSERT_TRUE(path.ok()) << path.error().message;
  EXPECT_TRUE(path->is_absolute()) << *path;
  EXPECT_TRUE(fs::is_regular_file(*path)) << *path;
  // Compares the identity of the files rather than the text of the paths, following the /proc link
  // to the running program.
  EXPECT_TRUE(fs::equivalent(*path, "/proc/self/exe"));
}

TEST(AppDocumentsDefaults, AStoreThatCannotOpenFailsEveryOperationAlike) {
  IsolatedUserFolders folders;
  // A plain file takes the name of the data folder, so creating the directory fails. The App is
  // still constructed, and the error appears in each operation's answer.
  std::ofstream(folders.config() / "TarnwickBox") << "not a folder";
  App app({}, defaultBrand());
  OperationTable table;
  app.bindOperations(table);
  for (const char* op : {"ListDocuments", "OpenDocumentRecord"}) {
    std::string arguments = std::string(op) == "ListDocuments" ? "[]" : R"(["x"])";
    CallResult result = table.call(op, std::string_view(arguments));
    EXPECT_EQ(result.status, CallResult::Outcome::failed) << op;
    // Only the start is compared, since the rest of the message depends on the temporary path and
    // the system's reason.
    EXPECT_EQ(result.body.rfind("create document data directory: mkdir ", 0), 0u) << result.body;
  }
}

TEST_F(AppDocumentsTest, ServeModeReachesTheStoreButNotTheWindows) {
  auto blob = framework::writePack({{"/index.html", "<!doctype html><title>t</title>"}});
  ASSERT_TRUE(blob.ok()) << blob.error().message;
  auto assets = framework::AssetTree::fromPack(*blob);
  ASSERT_TRUE(assets.ok()) << assets.error().message;
  const std::string token = "serve-token-0123456789";
  serve::ServeRouter router(table_, *assets, token, 8123);
  std::string authorization = "Bearer " + token;
  // Host and token match those given to the router, so the statuses below come from the operations
  // and not from a refused request.
  auto post = [&](const std::string& path, const std::string& body) {
    serve::RoutedRequest request;
    request.method = "POST";
    request.path = path;
    request.target = path;
    request.host = "127.0.0.1:8123";
    request.authorization = authorization;
    request.body = body;
    return router.respond(request);
  };
  serve::RoutedResponse created = post("/api/SaveDocument", std::string("[") + kQuotation + "]");
  ASSERT_EQ(created.status, 200) << created.body;
  Json record = parseJsonStrict(created.body).value();
  serve::RoutedResponse listed = post("/api/ListDocuments", "[]");
  EXPECT_EQ(listed.status, 200);
  EXPECT_EQ(listed.body, "[" + created.body + "]");
  serve::RoutedResponse missing = post("/api/GetDocument", R"(["nope",0])");
  // A failed operation answers 422 with its message, whereas one that needs the window answers 404
  // below.
  EXPECT_EQ(missing.status, 422);
  EXPECT_EQ(missing.body, R"({"error":"document record not found"})");
  // Deleting an unknown id counts as success.
  serve::RoutedResponse deleted = post("/api/DeleteDocumentDraft", R"(["nope"])");
  EXPECT_EQ(deleted.status, 200);
  serve::RoutedResponse window = post("/api/OpenDocumentTool", R"(["quotation"])");
  EXPECT_EQ(window.status, 404);
  EXPECT_EQ(window.body,
            R"({"error":"the operation \"OpenDocumentTool\" needs the desktop window"})");
  // The window operation was turned away before the App looked for a program.
  EXPECT_EQ(locates_, 0);
}

}  // namespace
}  // namespace tb
