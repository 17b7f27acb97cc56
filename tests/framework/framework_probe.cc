// A small program that runs the real desktop framework with an in-memory interface and a
// handful of test operations, for the end-to-end tests in framework.test.mjs.
//
// Arguments: --title=T --size=WxH --min=WxH --profile=DIR --translucent
//            --background=R,G,B --always-on-top --hook-log=FILE --prevent-close=N
//            --tarnwick-automation
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/asset_pack.h"
#include "framework/asset_tree.h"
#include "framework/framework.h"
#include "framework/operation_table.h"
#include "support/json.h"

namespace {

using tb::CallResult;
using tb::Json;
namespace fw = tb::framework;

// The module script sits in the head, yet it finds the bar: browsers run module scripts after the
// document has been parsed. The ids are what the script reports for a mousedown, so changing one
// changes the recorded events.
constexpr const char* kIndexHtml = R"HTML(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>framework probe</title>
<link rel="stylesheet" href="/assets/probe.css">
<script type="module" src="/assets/probe.js"></script>
</head>
<body>
<div id="bar" class="bar">drag bar <button id="bar-button">button</button>
<span id="bar-no-drag" class="no-drag">no drag</span></div>
<main id="content">content <input id="field" value="editable text"></main>
</body>
</html>
)HTML";

// Custom properties inherit, so the button inside the bar counts as drag as well, while the span
// sets its own value and opts out.
constexpr const char* kProbeCss = R"CSS(html, body { margin: 0; height: 100%; }
.bar { --tarnwick-drag: drag; height: 60px; background: #2a6; }
.no-drag { --tarnwick-drag: no-drag; }
)CSS";

// A module script: loading it at all shows that the scheme serves modules.
constexpr const char* kProbeJs = R"JS(import { marker } from './marker.js';
window.probeModule = marker;
window.probeDragEvents = [];
document.getElementById('bar').addEventListener('mousedown', (e) => {
  window.probeDragEvents.push(e.target.id);
});
)JS";

// Reached only through the import in the probe script. window.probeModule therefore gets its value
// only if the relative path resolved to /assets/marker.js and that file was served as a script
// too.
constexpr const char* kMarkerJs = "export const marker = 'module-loaded';\n";

// What the command line decides: the window description goes to the framework, the other two
// members steer the hooks in main.
struct Options {
  fw::WindowDescription window;
  std::string hookLog;
  int preventClose = 0;
};

// True only when both numbers were read: "900x640" gives 900 and 640.
bool parseSize(const std::string& text, int& width, int& height) {
  return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2;
}

// The text after `prefix` when `arg` starts with it.
std::optional<std::string> valueOf(const std::string& arg, std::string_view prefix) {
  if (arg.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return arg.substr(prefix.size());
}

// Tests the argument against each known option in turn; an unknown one matches nothing and is
// ignored. Arguments are applied in command-line order, so a later one overrides an earlier one.
void applyOption(Options& options, const std::string& arg) {
  auto& window = options.window;
  if (auto v = valueOf(arg, "--title=")) window.title = *v;
  if (auto v = valueOf(arg, "--size=")) parseSize(*v, window.width, window.height);
  if (auto v = valueOf(arg, "--min=")) parseSize(*v, window.minWidth, window.minHeight);
  if (auto v = valueOf(arg, "--profile=")) window.userDataPath = *v;
  if (auto v = valueOf(arg, "--hook-log=")) options.hookLog = *v;
  if (auto v = valueOf(arg, "--prevent-close=")) options.preventClose = std::atoi(v->c_str());
  if (auto v = valueOf(arg, "--background=")) {
    int r = 0, g = 0, b = 0;
    // The colour changes only when all three numbers are read, and it is then opaque: "30,60,90"
    // gives {30, 60, 90, 255}. Otherwise the earlier background stays.
    if (std::sscanf(v->c_str(), "%d,%d,%d", &r, &g, &b) == 3) {
      window.background = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
    }
  }
  if (arg == "--translucent") {
    window.translucent = true;
    // Alpha 0 replaces any background given before. A --background after --translucent would make
    // the colour opaque again, so the order of the two matters.
    window.background = {0, 0, 0, 0};
  }
  if (arg == "--always-on-top") window.alwaysOnTop = true;
  if (arg == "--tarnwick-automation") window.automationAllowed = true;
}

// Fills in defaults first and then lets the arguments override them, so the probe also starts with
// no arguments. The loop begins at 1 because argv[0] is the program.
Options parseOptions(int argc, char** argv) {
  Options options;
  auto& window = options.window;
  window.title = "framework probe";
  window.width = 900;
  window.height = 640;
  window.minWidth = 400;
  window.minHeight = 300;
  window.background = {30, 60, 90, 255};
  for (int i = 1; i < argc; ++i) applyOption(options, argv[i]);
  return options;
}

// Appends hook events to a text file, one per line, or does nothing when no path was given. path_
// is never changed after construction, so it can be tested before the lock is taken.
class HookLog {
 public:
  explicit HookLog(std::string path) : path_(std::move(path)) {}
  void write(const std::string& line) {
    if (path_.empty()) return;
    std::lock_guard lock(mu_);
    // The stream is a temporary: it is closed at the end of this statement, so a reader of the
    // file sees the line even while the probe keeps running.
    std::ofstream(path_, std::ios::app) << line << '\n';
  }

 private:
  std::string path_;
  std::mutex mu_;
};

// Counts how many slow calls run at the same moment.
struct Concurrency {
  std::atomic<int> running{0};
  std::atomic<int> highest{0};

  // Raises highest to the number of calls now running, unless it is already that high. A failed
  // exchange reloads seen: if this thread has now = 2 and another has just stored 3, seen becomes
  // 3 and the loop ends without lowering the mark.
  void enter() {
    int now = ++running;
    int seen = highest.load();
    while (now > seen && !highest.compare_exchange_weak(seen, now)) {
    }
  }
  void leave() { --running; }
};

CallResult ok(const Json& value) { return {CallResult::Outcome::ok, tb::encodeJson(value)}; }

Json pointJson(fw::Point p) { return Json{{"x", p.x}, {"y", p.y}}; }
Json sizeJson(fw::Size s) { return Json{{"width", s.width}, {"height", s.height}}; }

// The handlers keep references to context and slow, so both must outlive the table; main declares
// them before it for that reason. The operations added with true are those that use the window
// context, and they need the startup hook to have stored it.
void addOperations(tb::OperationTable& table, std::atomic<fw::Context*>& context,
                   Concurrency& slow) {
  table.add("Echo", false, [](const Json& args) { return ok(args); });
  table.add("SecurityPolicy", false, [](const Json&) { return ok(fw::contentSecurityPolicy()); });
  // Fails by returning a result, with the first argument as the message or an empty message when
  // there is none. Throw below covers the other way a handler can fail.
  table.add("Fail", false, [](const Json& args) -> CallResult {
    return {CallResult::Outcome::failed, args.empty() ? "" : args[0].get<std::string>()};
  });
  table.add("Slow", false, [&slow](const Json& args) {
    int ms = args.empty() ? 100 : args[0].get<int>();
    slow.enter();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Read before leave, while this call still counts itself. The mark never goes down, so it
    // covers every Slow call since the program started: two overlapping calls make later answers
    // at least 2, even for a call running alone.
    int highest = slow.highest.load();
    slow.leave();
    return ok(Json{{"highestConcurrency", highest}});
  });
  table.add("Throw", false,
            [](const Json&) -> CallResult { throw std::runtime_error("handler threw"); });
  table.add("WindowInfo", true, [&context](const Json&) {
    fw::Context* c = context.load();
    return ok(
        Json{{"position", pointJson(c->windowPosition())}, {"size", sizeJson(c->windowSize())}});
  });
  // Arguments in order: x, y, width, height. All four are needed, as their number is not checked.
  table.add("SetWindowBounds", true, [&context](const Json& args) {
    fw::Context* c = context.load();
    c->setWindowPosition({args[0].get<int>(), args[1].get<int>()});
    c->setWindowSize({args[2].get<int>(), args[3].get<int>()});
    return ok(nullptr);
  });
  // Arguments in order: minimum width and height, then maximum width and height, although the
  // maximum is set first.
  table.add("SetSizeLimits", true, [&context](const Json& args) {
    fw::Context* c = context.load();
    c->setMaxSize({args[2].get<int>(), args[3].get<int>()});
    c->setMinSize({args[0].get<int>(), args[1].get<int>()});
    return ok(nullptr);
  });
  table.add("SaveDialog", true, [&context](const Json& args) -> CallResult {
    fw::SaveDialogOptions options;
    options.title = args[0].get<std::string>();
    options.defaultFilename = args[1].get<std::string>();
    options.filters = {{"PDF (*.pdf)", "*.pdf"}};
    auto chosen = context.load()->saveFileDialog(options);
    if (!chosen) return {CallResult::Outcome::failed, chosen.error().message};
    return ok(*chosen);
  });
  table.add("OpenDialog", true, [&context](const Json& args) -> CallResult {
    fw::OpenDialogOptions options;
    options.title = args[0].get<std::string>();
    options.filters = {{"Text (*.txt;*.md)", "*.txt;*.md"}};
    auto chosen = context.load()->openMultipleFilesDialog(options);
    if (!chosen) return {CallResult::Outcome::failed, chosen.error().message};
    return ok(*chosen);
  });
  // args: [absolute path, ...]
  table.add("SetClipboardFiles", true, [&context](const Json& args) -> CallResult {
    std::vector<std::string> paths;
    for (const auto& path : args) paths.push_back(path.get<std::string>());
    auto set = context.load()->setClipboardFiles(paths);
    if (!set.ok()) return {CallResult::Outcome::failed, set.error().message};
    return ok(nullptr);
  });
  table.add("Quit", true, [&context](const Json&) {
    context.load()->quit();
    return ok(nullptr);
  });
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parseOptions(argc, argv);
  // The paths must match the links in the page and the import in the script, or those requests
  // find nothing.
  auto blob = fw::writePack({{"/index.html", kIndexHtml},
                             {"/assets/probe.css", kProbeCss},
                             {"/assets/probe.js", kProbeJs},
                             {"/assets/marker.js", kMarkerJs}});
  if (!blob) {
    std::fprintf(stderr, "pack: %s\n", blob.error().message.c_str());
    return 1;
  }
  auto assets = fw::AssetTree::fromPack(*blob);
  if (!assets) {
    std::fprintf(stderr, "assets: %s\n", assets.error().message.c_str());
    return 1;
  }

  std::atomic<fw::Context*> context{nullptr};
  Concurrency slow;
  tb::OperationTable table;
  addOperations(table, context, slow);

  HookLog log(options.hookLog);
  // Atomic, since it is counted down inside a hook. With --prevent-close=2 the hook sees 2, then
  // 1, and prevents both closes; the third sees 0 and is allowed, as are later ones with negative
  // values.
  std::atomic<int> closesLeftToPrevent{options.preventClose};
  fw::Hooks hooks;
  hooks.startup = [&](fw::Context& c) {
    // Stored before anything is logged; until then context is null and the window operations have
    // nothing to work on.
    context = &c;
    fw::Size size = c.windowSize();
    log.write("startup " + std::to_string(size.width) + "x" + std::to_string(size.height));
  };
  hooks.beforeClose = [&](fw::Context& c) {
    bool prevent = closesLeftToPrevent.fetch_sub(1) > 0;
    log.write(prevent ? "beforeClose prevented" : "beforeClose allowed");
    return prevent;
  };
  hooks.shutdown = [&](fw::Context& c) {
    fw::Point position = c.windowPosition();
    log.write("shutdown " + std::to_string(position.x) + "," + std::to_string(position.y));
  };
  auto status = fw::run(options.window, *assets, table, hooks);
  if (!status) {
    std::fprintf(stderr, "Error: %s\n", status.error().message.c_str());
    return 0;
  }
  // Written only when run came back without an error, which tells a normal end from a failed start
  // in the log.
  log.write("exit");
  return 0;
}
