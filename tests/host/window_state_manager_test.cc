/*
 * Checks how the window manager switches between the expanded window and the small idle one. The
 * manager talks to a fake platform, which reads and changes a FakeScreen, and to a real file store
 * in a temporary folder. Tests prepare the screen and perhaps the file, call collapse or expand,
 * then look at the returned bounds, the screen, the mode and the file. The fake can make one named
 * call fail, which shows what a half-finished switch leaves behind.
 */
#include "window/window_state_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_folders.h"

namespace tb {

// Lets gtest print bounds readably in failure messages. gtest finds it by argument-dependent
// lookup, so it has to stay outside the unnamed namespace.
void PrintTo(const WindowBounds& b, std::ostream* out) {
  *out << "{" << b.X << ", " << b.Y << ", " << b.Width << ", " << b.Height << "}";
}

namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A window system in memory: one window, a list of monitors, and a log of what was asked.
struct FakeScreen {
  WindowBounds window{100, 100, 1600, 840};
  std::vector<DisplayWorkArea> areas{{{0, 0, 1920, 1040}, 1, true}};
  WindowSize minimum, maximum;
  // Must equal a name passed to call(), such as "WorkAreas"; empty means that no call fails.
  std::string failing;  // name of the call that fails
  std::vector<std::string> calls;
};

class FakePlatform : public WindowPlatform {
 public:
  // Keeps a reference, so the screen must outlive the platform and the manager that owns it. Tests
  // can thus change the screen after the manager is built.
  explicit FakePlatform(FakeScreen& screen) : s_(screen) {}
  Status applyBounds(framework::Context*, const WindowBounds& bounds) override {
    // The failure check comes before the change, so a failed call leaves the screen as it was.
    if (auto failed = call("ApplyBounds"); !failed.ok()) return failed;
    s_.window = bounds;
    return {};
  }
  Result<WindowBounds> bounds(framework::Context*) override {
    if (auto failed = call("Bounds"); !failed.ok()) return failed.error();
    return s_.window;
  }
  Status setConstraints(framework::Context*, WindowSize minimum, WindowSize maximum) override {
    if (auto failed = call("SetConstraints"); !failed.ok()) return failed;
    s_.minimum = minimum;
    s_.maximum = maximum;
    return {};
  }
  Result<std::vector<DisplayWorkArea>> workAreas(framework::Context*) override {
    if (auto failed = call("WorkAreas"); !failed.ok()) return failed.error();
    return s_.areas;
  }

 private:
  Status call(const std::string& name) {
    s_.calls.push_back(name);
    if (s_.failing == name) return Error{name + " failed"};
    return {};
  }
  FakeScreen& s_;
};

// Member order matters: path is built from temp, and manager from path and screen. Destruction
// runs in reverse, so the manager goes before the screen its platform refers to.
struct Fixture {
  TempFolder temp;
  fs::path path = temp.path() / "tenant" / "window-state.json";
  FakeScreen screen;
  WindowStateManager manager{std::make_unique<FileWindowStateStore>(path),
                             std::make_unique<FakePlatform>(screen)};

  // Writes raw text past the store, so a test can plant a file that save would refuse. The tenant
  // folder is created here because the fixture only names it.
  void saved(const std::string& text) {
    fs::create_directories(path.parent_path());
    testing::writeText(path, text);
  }
  // Reads through a fresh store, so the answer comes from the file and not from anything the
  // manager remembers.
  std::optional<SavedWindowState> stored() { return *FileWindowStateStore(path).load(); }
};

TEST(WindowStateManager, CollapseSavesShrinksTowardsTheNearerEdgeAndExpandRestores) {
  Fixture f;
  f.screen.window = {300, 150, 1600, 840};
  auto collapsed = f.manager.collapse(nullptr);
  ASSERT_TRUE(collapsed.ok()) << collapsed.error().message;
  // 20 px after the right edge against 300 before: the right edge stays.
  EXPECT_EQ(collapsed.value(), (WindowBounds{1808, 898, 92, 92}));
  // Equal minimum and maximum pin the idle window to one size. Expanding has to lift both, as
  // checked below.
  EXPECT_EQ(f.screen.minimum, (WindowSize{92, 92}));
  EXPECT_EQ(f.screen.maximum, (WindowSize{92, 92}));
  EXPECT_EQ(f.manager.mode(), "idle");
  EXPECT_EQ(f.stored()->ExpandedBounds, (WindowBounds{300, 150, 1600, 840}));

  // Saving while idle keeps the expanded bounds of the last collapse.
  ASSERT_TRUE(f.manager.saveExpanded(nullptr).ok());
  EXPECT_EQ(f.stored()->ExpandedBounds, (WindowBounds{300, 150, 1600, 840}));

  auto expanded = f.manager.expand(nullptr);
  ASSERT_TRUE(expanded.ok());
  EXPECT_EQ(expanded.value(), (WindowBounds{300, 150, 1600, 840}));
  EXPECT_EQ(f.screen.window, expanded.value());
  EXPECT_EQ(f.screen.minimum, (WindowSize{680, 480}));
  EXPECT_EQ(f.screen.maximum, (WindowSize{0, 0}));
  EXPECT_EQ(f.manager.mode(), "expanded");
}

TEST(WindowStateManager, ExpandWithoutUsableSavedBoundsGrowsToTheScaledDefault) {
  struct Case {
    const char* name;
    std::string file;  // empty: none
    WindowBounds window;
    std::vector<DisplayWorkArea> areas;
    WindowBounds want;
  };
  // In the second case the file is ignored and the window grows backwards from its far edges: 1800
  // + 92 - 1600 = 292 and 900 + 92 - 840 = 152. In the third, scale 1.5 asks for 2400 by 1260,
  // which is cut to the work area.
  const std::vector<Case> cases = {
      {"nothing saved, room after", "", {100, 50, 92, 92}, {{{0, 0, 1920, 1040}, 1, true}}, {100, 50, 1600, 840}},
      {"foreign version keeps the position, adjusted",
       R"({"version":2,"expandedBounds":{"X":5,"Y":5,"Width":900,"Height":700}})",
       {1800, 900, 92, 92}, {{{0, 0, 1920, 1040}, 1, true}}, {292, 152, 1600, 840}},
      {"scaled by the monitor and limited to it", "", {0, 0, 92, 92}, {{{0, 0, 1920, 1040}, 1.5, true}},
       {0, 0, 1920, 1040}},
  };
  for (const Case& c : cases) {
    Fixture f;
    if (!c.file.empty()) f.saved(c.file);
    f.screen.window = c.window;
    f.screen.areas = c.areas;
    auto expanded = f.manager.expand(nullptr);
    ASSERT_TRUE(expanded.ok()) << c.name;
    EXPECT_EQ(expanded.value(), c.want) << c.name;
  }
}

// The minimum of 680 by 480 scales by 1.5 to 1020 by 720, which replaces the saved 300 by 200. X
// is then limited to 2880 - 1020 = 1860, and Y rises from -900 to 0.
TEST(WindowStateManager, SavedBoundsOffScreenAreClampedIntoTheWorkArea) {
  Fixture f;
  f.saved(R"({"version":1,"expandedBounds":{"X":5000,"Y":-900,"Width":300,"Height":200}})");
  f.screen.areas = {{{0, 0, 2880, 1560}, 1.5, true}};
  auto expanded = f.manager.expand(nullptr);
  ASSERT_TRUE(expanded.ok());
  EXPECT_EQ(expanded.value(), (WindowBounds{1860, 0, 1020, 720}));
}

TEST(WindowStateManager, FailuresLeaveTheModeUnchanged) {
  struct Case {
    std::string failing;
    bool collapse;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"Bounds", true, "Bounds failed"},       {"WorkAreas", true, "WorkAreas failed"},
      {"ApplyBounds", true, "ApplyBounds failed"}, {"SetConstraints", true, "SetConstraints failed"},
      {"WorkAreas", false, "WorkAreas failed"}, {"ApplyBounds", false, "ApplyBounds failed"},
      {"SetConstraints", false, "SetConstraints failed"},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Expand cases collapse first, so they start idle with saved bounds. The failure is switched
    // on only afterwards, or this preparation would fail itself.
    if (!c.collapse) {
      ASSERT_TRUE(f.manager.collapse(nullptr).ok());
    }
    std::string before = f.manager.mode();
    WindowBounds window = f.screen.window;
    f.screen.failing = c.failing;
    auto result = c.collapse ? f.manager.collapse(nullptr) : f.manager.expand(nullptr);
    ASSERT_FALSE(result.ok()) << c.failing;
    EXPECT_EQ(result.error().message, c.want);
    EXPECT_EQ(f.manager.mode(), before) << c.failing;
    // A failed SetConstraints is the telling case: ApplyBounds would succeed there, yet the window
    // must still end up where it started.
    EXPECT_EQ(f.screen.window, window) << c.failing;
  }
}

TEST(WindowStateManager, ExpandFailsWithoutAnyVisibleWorkArea) {
  Fixture f;
  f.screen.areas = {{{0, 0, 0, 0}, 1, true}};
  auto expanded = f.manager.expand(nullptr);
  ASSERT_FALSE(expanded.ok());
  EXPECT_EQ(expanded.error().message, "no visible display work area");
}

// Unlike expand, collapse does not need a visible area: the size still shrinks to 92 by 92 and the
// position is taken over unchanged.
TEST(WindowStateManager, CollapseOffEveryMonitorKeepsThePosition) {
  Fixture f;
  f.screen.window = {9000, 9000, 1600, 840};
  f.screen.areas = {{{0, 0, 0, 0}, 1, true}};
  auto collapsed = f.manager.collapse(nullptr);
  ASSERT_TRUE(collapsed.ok());
  EXPECT_EQ(collapsed.value(), (WindowBounds{9000, 9000, 92, 92}));
}

TEST(WindowStateManager, AFailedSaveStopsTheCollapse) {
  TempFolder temp;
  // An ordinary file stands where the store needs a folder, so creating the folder fails whatever
  // rights the test runs with.
  testing::writeText(temp.path() / "file", "x");
  FakeScreen screen;
  WindowStateManager manager(std::make_unique<FileWindowStateStore>(temp.path() / "file" / "w.json"),
                             std::make_unique<FakePlatform>(screen));
  auto collapsed = manager.collapse(nullptr);
  ASSERT_FALSE(collapsed.ok());
  EXPECT_EQ(collapsed.error().message.rfind("create window state directory: ", 0), 0u);
  EXPECT_EQ(manager.mode(), "expanded");
  // Neither window nor mode has changed, so the expanded bounds must be saved before the window
  // shrinks; otherwise they could be lost.
  EXPECT_EQ(screen.window, (WindowBounds{100, 100, 1600, 840}));
}

}  // namespace
}  // namespace tb
