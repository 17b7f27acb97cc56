#pragma once
// A window in memory for tests of bound operations: it keeps what the framework would
// (geometry, dialogs' answers, the clipboard) and logs each call by name.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/framework.h"

namespace tb::testing {

class FakeWindowContext : public framework::Context {
 public:
  framework::Rect frame{100, 100, 1600, 840};  // physical = logical here
  framework::Size minSize, maxSize;
  bool onTop = false;
  int quits = 0;
  std::vector<framework::MonitorWorkArea> monitors;  // one 1920 × 1040 primary work area

  FakeWindowContext() {
    framework::MonitorWorkArea primary;
    primary.area = {0, 0, 1920, 1040};
    primary.primary = true;
    monitors.push_back(primary);
  }

  framework::Point windowPosition() override { return log("windowPosition"), framework::Point{frame.x, frame.y}; }
  void setWindowPosition(framework::Point p) override {
    log("setWindowPosition");
    frame.x = p.x;
    frame.y = p.y;
  }
  framework::Size windowSize() override { return log("windowSize"), framework::Size{frame.width, frame.height}; }
  void setWindowSize(framework::Size s) override {
    log("setWindowSize");
    frame.width = s.width;
    frame.height = s.height;
  }
  void setMinSize(framework::Size s) override { log("setMinSize"), minSize = s; }
  void setMaxSize(framework::Size s) override { log("setMaxSize"), maxSize = s; }
  void setAlwaysOnTop(bool value) override { log("setAlwaysOnTop"), onTop = value; }
  framework::Rect windowFrame() override { return log("windowFrame"), frame; }
  void setWindowFrame(framework::Rect r) override { log("setWindowFrame"), frame = r; }
  std::vector<framework::MonitorWorkArea> monitorWorkAreas() override {
    return log("monitorWorkAreas"), monitors;
  }
  void quit() override { log("quit"), ++quits; }
  // The open dialog records what it was asked and answers `chosen`.
  std::vector<framework::OpenDialogOptions> dialogs;
  std::vector<std::string> chosen;
  Result<std::vector<std::string>> openMultipleFilesDialog(const framework::OpenDialogOptions& options) override {
    log("openMultipleFilesDialog");
    dialogs.push_back(options);
    return chosen;
  }
  // The clipboard keeps the files put on it.
  std::vector<std::string> clipboard;
  int clipboardCalls = 0;
  Status setClipboardFiles(const std::vector<std::string>& absolutePaths) override {
    log("setClipboardFiles");
    ++clipboardCalls;
    clipboard = absolutePaths;
    return {};
  }
  // The save dialog answers `savePath` ("" = cancelled) or fails with `dialogError`.
  std::string savePath;
  std::optional<Error> dialogError;
  std::optional<framework::SaveDialogOptions> lastSaveDialog;
  Result<std::string> saveFileDialog(const framework::SaveDialogOptions& options) override {
    log("saveFileDialog");
    lastSaveDialog = options;
    if (dialogError) return *dialogError;
    return savePath;
  }

  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }
  void clearCalls() {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.clear();
  }

 private:
  void log(const char* name) {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.push_back(name);
  }
  std::mutex mu_;
  std::vector<std::string> calls_;
};

}  // namespace tb::testing
