/*
 * Drives the window operations through the OperationTable against a fake window that records its
 * frame, its limits and the calls made on it. SetWindowMode takes one of two paths: without a
 * state manager the App computes the place from the screen reported in the arguments, and with one
 * it uses the window's monitors and the bounds saved in window-state.json. Before startup the
 * operations have no window to act on and still succeed, apart from an unknown mode, which fails.
 * Dragging keeps state between calls, from BeginWindowDrag to EndWindowDrag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "fake_window_context.h"
#include "test_folders.h"
#include "window/native_window_platform.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindowContext;
using testing::IsolatedUserFolders;

CallResult call(OperationTable& table, const char* name, const char* arguments) {
  return table.call(name, std::string_view(arguments));
}

// An App with its operations already bound and a window it has not been given yet. Each test calls
// startup itself, so it can set the frame, the monitors or a manager beforehand.
struct WindowApp {
  App app{{}, defaultBrand()};
  OperationTable table;
  FakeWindowContext window;
  WindowApp() { app.bindOperations(table); }
};

TEST(AppWindowModes, UnknownModesFailEvenBeforeStartUpAndNothingMovesBeforeIt) {
  WindowApp w;
  for (const char* name : {"SetWindowMode", "SetAlwaysOnTop", "BeginWindowDrag", "MoveWindowDrag",
                           "EndWindowDrag", "Quit"}) {
    EXPECT_TRUE(w.table.needsWindow(name)) << name;
  }
  // Mode names are case-sensitive, and the name is checked before the window is looked for, so a
  // wrong one fails even this early.
  CallResult unknown = call(w.table, "SetWindowMode", R"(["Idle",0,0,1920,1080,1])");
  EXPECT_EQ(unknown.status, CallResult::Outcome::failed);
  EXPECT_EQ(unknown.body, "unknown window mode \"Idle\"");
  EXPECT_EQ(call(w.table, "SetWindowMode", R"(["idle",0,0,1920,1080,1])").status, CallResult::Outcome::ok);
  EXPECT_EQ(call(w.table, "SetAlwaysOnTop", "[true]").status, CallResult::Outcome::ok);
  EXPECT_EQ(call(w.table, "BeginWindowDrag", "[1,2]").status, CallResult::Outcome::ok);
  EXPECT_TRUE(w.window.calls().empty());
}

TEST(AppWindowModes, WithoutAManagerTheWindowPlacesItselfFromTheReportedScreen) {
  struct Case {
    const char* name;
    const char* arguments;
    framework::Rect start;
    framework::Rect want;
    std::vector<std::string> calls;
  };
  // The minimum goes down first when shrinking, because a window cannot become 92 wide while a
  // larger minimum still holds.
  const std::vector<std::string> shrinking = {"windowPosition", "windowSize", "setMinSize", "setWindowSize",
                                              "setWindowPosition"};
  // When growing, the minimum is raised last, once the window is already large enough to satisfy
  // it.
  const std::vector<std::string> growing = {"windowPosition", "windowSize", "setWindowPosition", "setWindowSize",
                                            "setMinSize"};
  // Going idle keeps the right edge: 1500 + 400 = 1900, and 1808 + 92 = 1900. Expanding at (100,
  // 50) fits and stays there. On the second screen (3700, 900) leaves no room, so the window moves
  // back until 48 remain on the right and at the bottom: 1920 + 1920 - 48 - 1600 = 2192 and 1040 -
  // 48 - 840 = 152.
  const Case cases[] = {
      {"idle near the right edge", R"(["idle",0,0,1920,1040,1])", {1500, 100, 400, 300}, {1808, 100, 92, 92}, shrinking},
      {"idle with ratio 0 counts as 1", R"(["idle",0,0,1920,1040,0])", {1500, 100, 400, 300}, {1808, 100, 92, 92}, shrinking},
      {"expanded grows into the room", R"(["expanded",0,0,1920,1040,1])", {100, 50, 92, 92}, {100, 50, 1600, 840}, growing},
      {"expanded on a second screen", R"(["expanded",1920,0,1920,1040,1])", {3700, 900, 92, 92}, {2192, 152, 1600, 840}, growing},
  };
  for (const Case& c : cases) {
    WindowApp w;
    w.window.frame = c.start;
    w.app.startup(&w.window);
    // Drops whatever start-up recorded, so the list compared below holds only the calls of
    // SetWindowMode.
    w.window.clearCalls();
    CallResult result = call(w.table, "SetWindowMode", c.arguments);
    ASSERT_EQ(result.status, CallResult::Outcome::ok) << c.name << ": " << result.body;
    EXPECT_EQ(w.window.frame.x, c.want.x) << c.name;
    EXPECT_EQ(w.window.frame.y, c.want.y) << c.name;
    EXPECT_EQ(w.window.frame.width, c.want.width) << c.name;
    EXPECT_EQ(w.window.frame.height, c.want.height) << c.name;
    EXPECT_EQ(w.window.calls(), c.calls) << c.name;
  }
}

TEST(AppWindowModes, TheManagerCollapsesSavesAndRestoresTheMainWindow) {
  IsolatedUserFolders folders;
  WindowApp w;
  auto manager = newDefaultWindowStateManager("tarnwick");
  ASSERT_TRUE(manager.ok()) << manager.error().message;
  // The manager must be in place before startup, which already uses it to expand the window.
  w.app.setWindowState(std::move(manager).value());
  fs::path file = folders.config() / "TarnwickBox" / "window-state.json";

  w.window.frame = {200, 100, 92, 92};
  w.app.startup(&w.window);  // nothing saved: grown to the default size
  EXPECT_EQ(w.window.frame.width, 1600);
  EXPECT_EQ(w.window.frame.height, 840);
  EXPECT_EQ(w.window.minSize.width, 680);

  // Differs from the default bounds in place and size, so the later restore cannot be mistaken for
  // a fresh default.
  w.window.frame = {250, 120, 1500, 800};
  // With a manager the reported screen has no visible effect: the 10 by 10 screen and the ratio of
  // 3 change nothing in the results here or on expanding.
  ASSERT_EQ(call(w.table, "SetWindowMode", R"(["idle",0,0,10,10,3])").status, CallResult::Outcome::ok);
  EXPECT_EQ(w.window.frame.width, 92);
  EXPECT_EQ(w.window.maxSize.width, 92);
  ASSERT_TRUE(fs::exists(file));

  w.window.frame.x = 900;  // the capsule was dragged; expanding restores the saved place
  ASSERT_EQ(call(w.table, "SetWindowMode", R"(["expanded",0,0,10,10,3])").status, CallResult::Outcome::ok);
  EXPECT_EQ(w.window.frame.x, 250);
  EXPECT_EQ(w.window.frame.y, 120);
  EXPECT_EQ(w.window.frame.width, 1500);
  // The idle maximum of 92 has to be lifted on expanding, or the window could not grow. 0 stands
  // for no maximum.
  EXPECT_EQ(w.window.maxSize.width, 0);

  // Quit, close and shut-down save the expanded bounds.
  w.window.frame = {10, 20, 1000, 700};
  ASSERT_EQ(call(w.table, "Quit", "[]").status, CallResult::Outcome::ok);
  EXPECT_EQ(w.window.quits, 1);
  // A new store object reads the file itself, so this checks what reached the disk and not what
  // the manager remembers. The frame is changed before each of the three steps to show that each
  // one saves anew.
  auto saved = FileWindowStateStore(file).load();
  EXPECT_EQ((*saved)->ExpandedBounds, (WindowBounds{10, 20, 1000, 700}));
  w.window.frame = {30, 40, 1100, 710};
  EXPECT_FALSE(w.app.beforeClose(&w.window));
  EXPECT_EQ((*FileWindowStateStore(file).load())->ExpandedBounds, (WindowBounds{30, 40, 1100, 710}));
  w.window.frame = {50, 60, 1200, 720};
  w.app.shutdown(&w.window);
  EXPECT_EQ((*FileWindowStateStore(file).load())->ExpandedBounds, (WindowBounds{50, 60, 1200, 720}));
}

TEST(AppWindowModes, ManagerErrorsReachTheInterface) {
  IsolatedUserFolders folders;
  WindowApp w;
  w.app.setWindowState(newDefaultWindowStateManager("tarnwick").value());
  // Without monitors the manager has no work area to place the window in. startup swallows that
  // error, while the operation returns it as its body.
  w.window.monitors.clear();
  w.app.startup(&w.window);  // the start-up expand fails quietly
  CallResult result = call(w.table, "SetWindowMode", R"(["expanded",0,0,1920,1040,1])");
  EXPECT_EQ(result.status, CallResult::Outcome::failed);
  EXPECT_EQ(result.body, "no display work areas");
}

TEST(NativeWindowPlatform, NeedsTheWindowAndSetsTheMaximumFirst) {
  NativeWindowPlatform platform;
  // A null context is answered with an error by all four methods and is never used as a window.
  EXPECT_EQ(platform.bounds(nullptr).error().message, "locate main window handle");
  EXPECT_EQ(platform.applyBounds(nullptr, {}).error().message, "locate main window handle");
  EXPECT_EQ(platform.workAreas(nullptr).error().message, "locate main window handle");
  EXPECT_EQ(platform.setConstraints(nullptr, {}, {}).error().message, "locate main window handle");
  FakeWindowContext window;
  ASSERT_TRUE(platform.setConstraints(&window, {92, 92}, {92, 92}).ok());
  // The order matters when leaving idle: a minimum of 680 set while the maximum is still 92 would
  // contradict it.
  EXPECT_EQ(window.calls(), (std::vector<std::string>{"setMaxSize", "setMinSize"}));
  // Each monitor holds its rectangle, its scale and whether it is the primary one. Order and
  // values must come through unchanged, including a primary monitor that is not first.
  window.monitors = {{{0, 0, 800, 600}, 2, false}, {{800, 0, 1920, 1080}, 1, true}};
  auto areas = platform.workAreas(&window);
  ASSERT_EQ(areas->size(), 2u);
  EXPECT_EQ((*areas)[0].Scale, 2);
  EXPECT_TRUE((*areas)[1].Primary);
  EXPECT_EQ((*areas)[1].Bounds, (ScreenBounds{800, 0, 1920, 1080}));
}

TEST(AppWindowDrag, MovesOnlyBetweenBeginAndEnd) {
  WindowApp w;
  w.app.startup(&w.window);
  w.window.frame = {300, 200, 1600, 840};
  EXPECT_EQ(call(w.table, "MoveWindowDrag", "[900,900]").status, CallResult::Outcome::ok);
  EXPECT_EQ(w.window.frame.x, 300);  // no drag began
  // The pointer starts 10 right of and 5 below the window's corner at (300, 200), and that
  // distance holds for the whole drag. Pointer (410, 185) gives (400, 180), and pointer (300, 300)
  // gives (290, 295).
  call(w.table, "BeginWindowDrag", "[310,205]");
  call(w.table, "MoveWindowDrag", "[410,185]");
  EXPECT_EQ(w.window.frame.x, 400);
  EXPECT_EQ(w.window.frame.y, 180);
  call(w.table, "MoveWindowDrag", "[300,300]");
  EXPECT_EQ(w.window.frame.x, 290);
  EXPECT_EQ(w.window.frame.y, 295);
  call(w.table, "EndWindowDrag", "[]");
  // Were the drag still active, this would move the window to (-10, -5).
  call(w.table, "MoveWindowDrag", "[0,0]");
  EXPECT_EQ(w.window.frame.x, 290);
  // Coordinates must be whole numbers. A fraction is refused as a bad argument and not rounded,
  // drag or no drag.
  EXPECT_EQ(call(w.table, "MoveWindowDrag", "[1.5,2]").status, CallResult::Outcome::badArguments);
}

TEST(AppWindowDrag, AlwaysOnTopReachesTheWindow) {
  WindowApp w;
  w.app.startup(&w.window);
  call(w.table, "SetAlwaysOnTop", "[true]");
  EXPECT_TRUE(w.window.onTop);
  call(w.table, "SetAlwaysOnTop", "[false]");
  EXPECT_FALSE(w.window.onTop);
}

}  // namespace
}  // namespace tb
