/*
 * Hands planStartup argument lists, a brand manifest and a temporary folder, and checks the
 * variant that comes back: a StartupFailure with one console line, or a StartupPlan with role,
 * window settings and launch values. The table test compares plans with the defaults built by
 * mainWindow and documentWindow; the later tests cover the flags and manifests that change the
 * role, the brand or the paths. Each test makes its own IsolatedUserFolders, because planning a
 * tenant's start also creates a profile folder on disk.
 */
#include "app/process_roles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/base64.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;

// The part of a StartupPlan that differs between the table's cases. Values that stay the same for
// all of them, such as the application id, are checked in the loop itself.
struct Expected {
  StartupPlan::Role role;
  std::string title;
  int width, height, minWidth, minHeight;
  bool translucent;
  framework::Colour background;
  std::vector<std::string> launchValues;
};

const framework::Colour kClear{0, 0, 0, 0};
const framework::Colour kGraphite{9, 14, 16, 255};

// The launch values are positional: tool, record, source, relation. Four empty strings therefore
// mean a plain start, and {"", "", "abc", "conversion"} a derivative whose tool was not named.
Expected mainWindow(std::vector<std::string> launch = {"", "", "", ""}) {
  return {StartupPlan::Role::window, "塔文盒子", 1600, 840, 680, 480, true, kClear, std::move(launch)};
}

// Unlike the main window this one is opaque, so its background must carry full alpha; the tool's
// title follows the brand name after a middle dot.
Expected documentWindow(const std::string& title, std::vector<std::string> launch) {
  return {StartupPlan::Role::window, "塔文盒子 · " + title, 980, 700, 820, 600, false, kGraphite, std::move(launch)};
}

// A non-empty failure decides the case alone: expected is then never read, which is why those rows
// leave it as {}.
struct Case {
  const char* name;
  Arguments args;
  std::string failure;  // the console line, or empty when start-up goes on
  Expected expected;
};

// Tool, record and relation are checked before any window is planned. Surrounding blanks are
// trimmed (" r-1 " becomes "r-1"), but case is not forgiven, and of two tool flags the first
// counts even when it is the bad one. Source and relation must come together; a tool is not needed
// with them, and without one the main window opens and receives both values.
TEST(StartupSequenceTest, RolesWindowsAndConsoleMessages) {
  IsolatedUserFolders folders;
  const Case cases[] = {
      {"no arguments", {}, "", mainWindow()},
      {"new quotation", {"--document-tool=quotation", "--document-record="}, "",
       documentWindow("报价单 Quotation", {"quotation", "", "", ""})},
      {"trimmed tool", {"--document-tool= quotation "}, "", documentWindow("报价单 Quotation", {"quotation", "", "", ""})},
      {"margin guard", {"--document-tool=margin-guard"}, "",
       documentWindow("防亏报价助手 Margin Guard", {"margin-guard", "", "", ""})},
      {"record", {"--document-tool=packing-list", "--document-record= r-1 "}, "",
       documentWindow("装箱单 Packing List", {"packing-list", "r-1", "", ""})},
      {"wrong case tool", {"--document-tool=Quotation"}, "Error: unknown document tool \"Quotation\"", {}},
      {"empty tool", {"--document-tool="}, "Error: unknown document tool \"\"", {}},
      {"first tool wins", {"--document-tool=bogus", "--document-tool=quotation"}, "Error: unknown document tool \"bogus\"",
       {}},
      {"source without relation", {"--document-source=abc"}, "Error: document derivative requires source and relation",
       {}},
      {"relation without source", {"--document-tool=quotation", "--document-relation=duplicate"},
       "Error: document derivative requires source and relation", {}},
      {"derivative without tool", {"--document-source=abc", "--document-relation=conversion"}, "",
       mainWindow({"", "", "abc", "conversion"})},
      {"unknown relation", {"--document-relation=copy"}, "Error: unknown document relation \"copy\"", {}},
      {"unknown flags ignored", {"--verbose", "document-tool=quotation", "x"}, "", mainWindow()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty manifest selects the default brand, on which the expected titles and colours rest.
    auto planned = planStartup(c.args, "", folders.tmp().string());
    if (!c.failure.empty()) {
      ASSERT_TRUE(std::holds_alternative<StartupFailure>(planned));
      EXPECT_EQ(std::get<StartupFailure>(planned).line, c.failure);
      continue;
    }
    // The streamed std::get runs only once the assertion has failed, when the variant does hold
    // the failure, so it cannot throw on a good plan.
    ASSERT_TRUE(std::holds_alternative<StartupPlan>(planned)) << std::get<StartupFailure>(planned).line;
    const auto& plan = std::get<StartupPlan>(planned);
    const auto& w = plan.window;
    EXPECT_EQ(plan.role, c.expected.role);
    EXPECT_EQ(w.title, c.expected.title);
    EXPECT_EQ(w.width, c.expected.width);
    EXPECT_EQ(w.height, c.expected.height);
    EXPECT_EQ(w.minWidth, c.expected.minWidth);
    EXPECT_EQ(w.minHeight, c.expected.minHeight);
    EXPECT_EQ(w.translucent, c.expected.translucent);
    EXPECT_FALSE(w.alwaysOnTop || w.disableResize || w.disableFramelessDecorations);
    EXPECT_EQ(w.background.red, c.expected.background.red);
    EXPECT_EQ(w.background.green, c.expected.background.green);
    EXPECT_EQ(w.background.blue, c.expected.background.blue);
    EXPECT_EQ(w.background.alpha, c.expected.background.alpha);
    EXPECT_EQ(plan.launchValues, c.expected.launchValues);
    EXPECT_TRUE(w.userDataPath.empty()) << "the default tenant keeps the framework's own profile";
    EXPECT_EQ(w.applicationId, "tarnwick-box");
    EXPECT_FALSE(w.automationAllowed);
  }
}

// The second argument list would fail twice over without the helper flag, by a wrong-case tool and
// an unknown relation, and the manifest cannot be decoded either. The helper role must still be
// planned, so the flag has to be looked for before anything else is validated.
TEST(StartupSequenceTest, UpdateHelperFlagWinsOverEverything) {
  IsolatedUserFolders folders;
  for (Arguments args : {Arguments{"--tarnwick-apply-update"},
                         Arguments{"--document-tool=Quotation", "--tarnwick-apply-update", "--document-relation=copy"}}) {
    auto planned = planStartup(args, "not base64 at all", folders.tmp().string());
    ASSERT_TRUE(std::holds_alternative<StartupPlan>(planned));
    EXPECT_EQ(std::get<StartupPlan>(planned).role, StartupPlan::Role::updateHelper);
  }
  // Only the whole argument counts.
  auto planned = planStartup({"--tarnwick-apply-update=1"}, "", folders.tmp().string());
  EXPECT_EQ(std::get<StartupPlan>(planned).role, StartupPlan::Role::window);
}

// planStartup takes the manifest as base64 of the JSON text, with no line breaks.
std::string manifestFor(const std::string& json) { return encodeBase64(json); }

const char* kAcme =
    R"({"tenantCode":"acme","nameZh":"阿克米盒子","nameEn":"ACME BOX","shortMark":"AC",)"
    R"("logoUrl":"/brand-assets/acme-logo.png","themeId":"bright-blue","showCooperation":false,"updateChannel":"stable"})";

// The acme manifest changes three things at once: the title prefix, the background (red 243 where
// the default document window has 9) and the profile path. The folder must exist when planStartup
// returns and be open to its owner alone; masking with perms::all drops the set-id and sticky bits
// before the comparison.
TEST(StartupSequenceTest, BrandDecidesTitleBackgroundAndProfileFolder) {
  IsolatedUserFolders folders;
  auto planned = planStartup({"--document-tool=sales-contract"}, manifestFor(kAcme), folders.tmp().string());
  ASSERT_TRUE(std::holds_alternative<StartupPlan>(planned)) << std::get<StartupFailure>(planned).line;
  const auto& plan = std::get<StartupPlan>(planned);
  EXPECT_EQ(plan.window.title, "阿克米盒子 · 销售合同 Sales Contract");
  // Document windows too carry the tenant's desktop id, so the dock groups them with its entry.
  EXPECT_EQ(plan.window.applicationId, "tarnwick-box-acme");
  EXPECT_EQ(plan.window.background.red, 243);
  EXPECT_EQ(plan.window.background.alpha, 255);
  fs::path profile = folders.config() / "TarnwickBox" / "tenants" / "acme" / "webview";
  EXPECT_EQ(plan.window.userDataPath, profile.string());
  ASSERT_TRUE(fs::is_directory(profile));
  EXPECT_EQ(fs::status(profile).permissions() & fs::perms::all, fs::perms(0700));
}

// The order matters: the blocking file can only be written while no tenant tree exists, and the
// two calls before it both fail before they would create one.
TEST(StartupSequenceTest, BrandFailuresEndStartUpWithTheirPrefix) {
  IsolatedUserFolders folders;
  // Gives the failure's line, or an empty string when a plan came back, so an empty result means
  // start-up goes on.
  auto line = [&](std::string_view manifest) {
    auto planned = planStartup({}, manifest, folders.tmp().string());
    return std::holds_alternative<StartupFailure>(planned) ? std::get<StartupFailure>(planned).line : "";
  };
  EXPECT_EQ(line(manifestFor(kAcme) + "\n"), "Brand error: brand manifest must be compact base64");
  std::string platform(kAcme);
  // The search includes the quotes, so it finds the tenant code and not the "acme" inside the logo
  // path; 6 is the four letters plus both quotes.
  platform.replace(platform.find("\"acme\""), 6, "\"tarnwick\"");
  EXPECT_EQ(line(manifestFor(platform)), "Brand error: brand tenant code collides with platform");

  // The tenant's profile folder cannot be created: a file stands where the tree would go.
  std::ofstream(folders.config() / "TarnwickBox") << "x";
  std::string failure = line(manifestFor(kAcme));
  EXPECT_EQ(failure.rfind("Brand profile error: create tenant WebView directory: ", 0), 0u) << failure;
  // The default tenant needs no folder and still starts.
  EXPECT_EQ(line(""), "");
}

// The port has no effect on the role without --serve, while the team file is carried along for
// serving and window starts alike. An update-health path under /etc is dropped to an empty string
// without failing the start, and a usable flag after it still counts: "//u/./a.HEALTHY" below the
// temporary folder comes back as "/u/a.HEALTHY", tidied but with its case kept.
TEST(StartupSequenceTest, ServeAutomationAndHealthFlags) {
  IsolatedUserFolders folders;
  std::string tmp = folders.tmp().string();
  // std::get throws when planning failed, so an unexpected failure ends the test here.
  auto plan = [&](Arguments args) { return std::get<StartupPlan>(planStartup(args, "", tmp)); };
  EXPECT_EQ(plan({"--serve"}).role, StartupPlan::Role::serve);
  EXPECT_EQ(plan({"--serve", "--port=8123"}).servePort, 8123);
  EXPECT_EQ(plan({"--port=8123"}).role, StartupPlan::Role::window);
  EXPECT_TRUE(plan({"--tarnwick-automation"}).window.automationAllowed);
  EXPECT_EQ(plan({}).teamFlag, std::nullopt);
  EXPECT_EQ(plan({"--serve", "--team=/srv/team.json"}).teamFlag, "/srv/team.json");
  EXPECT_EQ(plan({"--document-tool=quotation", "--team=/srv/team.json"}).teamFlag, "/srv/team.json");

  EXPECT_EQ(plan({}).updateHealth, "");
  EXPECT_EQ(plan({"--update-health=/etc/tarnwick.healthy"}).updateHealth, "");
  EXPECT_EQ(plan({"--update-health=/etc/x.healthy", "--update-health=" + tmp + "//u/./a.HEALTHY"}).updateHealth,
            tmp + "/u/a.HEALTHY");
}

}  // namespace
}  // namespace tb
